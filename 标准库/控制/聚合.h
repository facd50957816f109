// 标准库/控制: its entries, in module order; 聚合.cpp says what they hold.
#pragma once

#include "锦码.h"

#define 标准库_控制_各条目(子模块, 重导, 重导同体) \
  子模块(惰性求值)                                 \
  子模块(异步)

namespace 标准库::控制聚合 {
锦码聚合声明("标准库/控制", 标准库_控制_各条目);
}
