// 标准库/数据结构/对子术: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数据结构::对子术 {
inline 锦码值 二对子取零, 二对子取一, 解构二对子, 二对子操作, 二对子操作零, 二对子操作一,
       二对子相等, 二对子表示, 三对子取零, 三对子取一, 三对子取二;
}
