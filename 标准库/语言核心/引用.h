// 标准库/语言核心/引用: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::语言核心::引用 {
inline 锦码值 引用类, 数组引用类, 新引用, 读引用, 写引用, 新数组引用,
       新数组引用不初始化, 读数组引用, 写数组引用, 混合数组引用类, 新混合数组引用, 读混合数组引用,
       写混合数组引用;
}
