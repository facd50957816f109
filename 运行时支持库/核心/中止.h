// Fatal stops and the diagnostic value printer.
#pragma once

#include "锦码值.h"

// Writes the message and a newline on standard error and exits with status 1.
[[noreturn]] void 报错并中止(const char* 消息);
// A broken invariant: the message, the offending value, then abort.
[[noreturn]] void 锦码_运行时报错并中止(锦码值 消息, 锦码值 值);
void 打印锦码值(锦码值 值, int 深度);
锦码值 锦码_打印通用值(锦码值 标签, 锦码值 值);
