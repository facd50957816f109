// 标准库/网络: its entries, in module order; 聚合.cpp says what they hold.
#pragma once

#include "锦码.h"

#define 标准库_网络_各条目(子模块, 重导, 重导同体) \
  子模块(传输控制协议)                             \
  子模块(超文本传输协议)                           \
  子模块(异步传输控制协议)

namespace 标准库::网络聚合 {
锦码聚合声明("标准库/网络", 标准库_网络_各条目);
}
