// 标准库/语言核心: its entries, in module order; 聚合.cpp says what they hold.
#pragma once

#include "锦码.h"

#define 标准库_语言核心_各条目(子模块, 重导, 重导同体) \
  子模块(内建类型)                                     \
  子模块(异常)                                         \
  子模块(引用)                                         \
  子模块(续延)                                         \
  子模块(不安全)                                       \
  子模块(动态分类)

namespace 标准库::语言核心聚合 {
锦码聚合声明("标准库/语言核心", 标准库_语言核心_各条目);
}
