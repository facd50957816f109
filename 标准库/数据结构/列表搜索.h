// 标准库/数据结构/列表搜索: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数据结构::列表搜索 {
inline 锦码值 通用列表查找, 列表查找, 列表读取, 列表删除, 列表查找二, 列表读取二;
}
