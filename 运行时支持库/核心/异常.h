// The exception handler and the continuation table: the runtime services
// behind 标准库/语言核心/异常 and 续延, the only modules that include it.
#pragma once

#include <cstdint>

#include "调用协议.h"
#include "锦码值.h"

extern 锦码值 当前异常处理器;

锦码值 锦码_获取当前异常处理器();
锦码值 锦码_设置当前异常处理器(锦码值 处理器);
锦码值 锦码_获取下个续延异常编号();
锦码值 锦码_设置续延异常处理器(锦码值 编号, 锦码值 帧);
锦码值 锦码_获取续延异常处理器(锦码值 编号);
// A new continuation number with 帧 registered under it: what a body that
// owns a continuation does first, as 本帧登记续延().
锦码值 锦码_登记续延帧(锦码值 帧);
#define 本帧登记续延() 锦码_登记续延帧(栈指针值(帧.槽))
int64_t 锦码_续延异常表大小();

// The state in which the bodies that own continuations (内建尝试运行,
// 以当前续延调用) return whatever an escape wrote into their slot 3.
inline constexpr int64_t 逃逸返回序数 = 2;
#define 锦码逃逸返回点   \
  case 锦码_续点{逃逸返回序数}: \
    return 锦码_返回(帧.槽, 帧.槽[结果槽])

// Escape to the frame registered under continuation 编号: it returns 值 to
// its caller, abandoning every frame above it. 目标体 is the body that owns
// that frame; a body leaves with 逃逸到续延(目标体, 编号, 值).
跳转 锦码_逃逸到帧(锦码值 编号, 锦码值 值, 函数体 目标体);
#define 逃逸到续延(目标体, 编号, 值) return 锦码_逃逸到帧((编号), (值), &锦码_直接进入<目标体>)

// Installs the outermost handler in the first heap slot and registers
// 当前异常处理器 as root 0.
void 锦码_安装全局异常处理器();
