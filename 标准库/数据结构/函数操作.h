// 标准库/数据结构/函数操作: its public definitions, in module order.
#pragma once
#include "锦码.h"

#define 标准库_数据结构_函数操作_各定义(项) \
  项(柯里化, 定义函数<柯里化体>)            \
  项(逆柯里化, 定义函数<逆柯里化体>)

namespace 标准库::数据结构::函数操作 {
锦码模块声明("标准库/数据结构/函数操作", 标准库_数据结构_函数操作_各定义);
}
