// 锦码.h — everything needed to write a closure body, a module or a runtime
// service. One header per concern, each beside its source file:
//
//   锦码值.h  the 16-byte value and its accessors (the only place tag bits are built)
//   堆.h      allocation and collector roots
//   调用.h    the macros for writing a body, and closures (the call protocol
//             they expand to, in 调用协议.h)
//   模块.h    module lists, definition rows and registration (the currying
//             and forwarding they are made of, in 柯里化.h)
//   序列.h    lists and array forms built natively
//   中止.h    fatal stops and the value printer
//
// None of these reaches an internal header of the core (…内部.h: the
// collector's state, the dispatch loop, the raw closure maker).
// docs/architecture.md shows a body and a definition end to end.
#pragma once

#include "中止.h"
#include "堆.h"
#include "序列.h"
#include "模块.h"
#include "调用.h"
#include "锦码值.h"
