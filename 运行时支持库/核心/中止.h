// Fatal stops, the diagnostic value printer and the one way a text is
// written out.
#pragma once

#include <cstdio>

#include "锦码值.h"

// Writes every byte of the text, zero bytes included, without flushing;
// errors are ignored. Every report of the runtime is written through it, so
// a zero byte in a command's output never hides what follows it.
inline void 写出串(锦码值 文本, FILE* 流) { fwrite(串字节(文本), 1, 串长(文本), 流); }

// Writes the message and a newline on standard error and exits with status 1.
[[noreturn]] void 报错并中止(const char* 消息);
// A broken invariant: the message, the offending value, then abort.
[[noreturn]] void 锦码_运行时报错并中止(锦码值 消息, 锦码值 值);
void 打印锦码值(锦码值 值, int 深度);
锦码值 锦码_打印通用值(锦码值 标签, 锦码值 值);
