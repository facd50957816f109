// 标准库/数据结构/字符流术: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数据结构::字符流术 {
inline 锦码值 可索引字符串, 字符流, 字节长度, 创建字符流, 字符流获取剩余字符串, 字符流匹配字符串,
       字符流前进字符串, 字符流位置相等, 字符流已经结束, 字符流获取下个字符, 字符流获取癸象字符串;
}
