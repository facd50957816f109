// 标准库/数学运算/转换: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数学运算::转换 {
inline 锦码值 整数转小数, 小数转整数;
}
