// 标准库/数据结构/小数操作: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数据结构::小数操作 {
inline 锦码值 加, 乘, 除以, 减, 小数表示, 表示,
       理解小数;
}
