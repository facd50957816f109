// 标准库/语言核心/不安全: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::语言核心::不安全 {
inline 锦码值 不安全转换;
}
