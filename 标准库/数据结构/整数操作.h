// 标准库/数据结构/整数操作: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数据结构::整数操作 {
inline 锦码值 等, 整数相等, 等于, 大于, 不等于, 小于,
       加, 乘, 除以, 表示, 整数表示, 减,
       等零, 理解整数, 整数最大值;
}
