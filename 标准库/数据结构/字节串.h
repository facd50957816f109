// 标准库/数据结构/字节串: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数据结构::字节串 {
inline 锦码值 字节串, 空字节串, 字节串长度, 字节串取字节, 字符串转字节串, 单字节串,
       拼接字节串;
}
