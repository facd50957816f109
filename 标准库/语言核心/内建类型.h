// 标准库/语言核心/内建类型: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::语言核心::内建类型 {
inline 锦码值 整数, 小数, 字符串, 爻, 有, 元,
       元组, 函数;
}
