// 标准库/数据结构/函数操作: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数据结构::函数操作 {
inline 锦码值 柯里化, 逆柯里化;
}
