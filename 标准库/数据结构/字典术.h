// 标准库/数据结构/字典术: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数据结构::字典术 {
inline 锦码值 串典, 构造串典, 空串典, 串典态射, 串典插入, 串典查找,
       串典所有键, 串典读取, 串典删除, 存在键, 串典删除如果存在, 串典操作,
       串典引用操作, 串典更新, 串典引用更新;
}
