// 标准库/输入输出: its entries, in module order; 聚合.cpp says what they hold.
#pragma once

#include "锦码.h"

#define 标准库_输入输出_各条目(子模块, 重导, 重导同体) 子模块(笔)

namespace 标准库::输入输出聚合 {
锦码聚合声明("标准库/输入输出", 标准库_输入输出_各条目);
}
