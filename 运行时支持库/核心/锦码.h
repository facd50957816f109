// 锦码.h — everything needed to write a closure body, a module or a runtime
// service. One header per concern, each beside its source file:
//
//   锦码值.h  the 16-byte value and its accessors (the only place tag bits are built)
//   堆.h      allocation and collector roots
//   调用.h    the macros for writing a body, and closures (the call protocol
//             behind it, in 调用内部.h)
//   模块.h    module lists, definition rows and registration (currying and
//             forwarding behind it, in 模块内部.h)
//   序列.h    lists and array forms built natively
//   中止.h    fatal stops and the value printer
//
// docs/architecture.md shows a body and a definition end to end.
#pragma once

#include "中止.h"
#include "堆.h"
#include "序列.h"
#include "模块.h"
#include "调用.h"
#include "锦码值.h"
