// 标准库/语言核心/不安全: its public definitions, in module order.
#pragma once
#include "锦码.h"

#define 标准库_语言核心_不安全_各定义(项) 项(不安全转换, 定义服务<&锦码_不安全转换>)

namespace 标准库::语言核心::不安全 {
锦码模块声明("标准库/语言核心/不安全", 标准库_语言核心_不安全_各定义);
}
