// 标准库/数学运算: its entries, in module order; 聚合.cpp says what they hold.
#pragma once

#include "锦码.h"

#define 标准库_数学运算_各条目(子模块, 重导, 重导同体) \
  子模块(大小, 无参类型描述())                         \
  子模块(转换)                                         \
  子模块(随机)                                         \
  子模块(具体列)                                       \
  子模块(数组转换)

namespace 标准库::数学运算聚合 {
锦码聚合声明("标准库/数学运算", 标准库_数学运算_各条目);
}
