// 标准库/数学运算/数组转换: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数学运算::数组转换 {
inline 锦码值 多态列转数组, 数组转多态列, 对子转数组, 数组转对子;
}
