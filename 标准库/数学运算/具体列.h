// 标准库/数学运算/具体列: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数学运算::具体列 {
inline 锦码值 求和, 小数列求和;
}
