// 标准库/操作系统: its entries, in module order; 聚合.cpp says what they hold.
#pragma once

#include "锦码.h"

#define 标准库_操作系统_各条目(子模块, 重导, 重导同体) \
  子模块(环境变量)                                     \
  子模块(系统名称)                                     \
  子模块(进程)                                         \
  子模块(时间)                                         \
  子模块(命令行参数)                                   \
  子模块(子进程)                                       \
  子模块(文件系统)                                     \
  子模块(路径)

namespace 标准库::操作系统聚合 {
锦码聚合声明("标准库/操作系统", 标准库_操作系统_各条目);
}
