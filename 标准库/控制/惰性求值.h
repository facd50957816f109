// 标准库/控制/惰性求值: its public definitions, in module order.
#pragma once
#include "锦码.h"

#define 标准库_控制_惰性求值_各定义(项) 项(行, 定义函数<行体>)

namespace 标准库::控制::惰性求值 {
锦码模块声明("标准库/控制/惰性求值", 标准库_控制_惰性求值_各定义);
}
