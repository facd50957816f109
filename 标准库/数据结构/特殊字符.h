// 标准库/数据结构/特殊字符: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数据结构::特殊字符 {
inline 锦码值 新行, 制表, 回车, 回车换行;
}
