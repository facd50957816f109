// 标准库/数据结构/特殊字符: its public definitions, in module order.
#pragma once
#include "锦码.h"

#define 标准库_数据结构_特殊字符_各定义(项)                              \
  项(新行, 定义常量(静态串("\n")))                                       \
  项(制表, 定义常量(静态串("    "))) /* four spaces, not the tab byte */ \
  项(回车, 定义求值<回车体>)                                             \
  项(回车换行, 定义求值<回车换行体>)

namespace 标准库::数据结构::特殊字符 {
锦码模块声明("标准库/数据结构/特殊字符", 标准库_数据结构_特殊字符_各定义);
}
