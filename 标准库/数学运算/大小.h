// 标准库/数学运算/大小: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数学运算::大小 {
inline 锦码值 大小, 大于关系, 小于关系, 等于关系;
}
