// 标准库/数据结构/可选值: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数据结构::可选值 {
inline 锦码值 或可有, 可有, 可无, 获取可有内容, 可有态射, 有吗,
       可选值相等;
}
