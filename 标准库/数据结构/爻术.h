// 标准库/数据结构/爻术: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数据结构::爻术 {
inline 锦码值 非, 且, 或者, 爻表示, 爻相等;
}
