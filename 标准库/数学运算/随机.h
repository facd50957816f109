// 标准库/数学运算/随机: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数学运算::随机 {
inline 锦码值 获取随机整数, 获取随机小数;
}
