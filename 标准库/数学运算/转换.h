// 标准库/数学运算/转换: its public definitions, in module order.
#pragma once
#include "锦码.h"

#define 标准库_数学运算_转换_各定义(项)      \
  项(整数转小数, 定义服务<&锦码_整数转小数>) \
  项(小数转整数, 定义服务<&锦码_小数转整数>)

namespace 标准库::数学运算::转换 {
锦码模块声明("标准库/数学运算/转换", 标准库_数学运算_转换_各定义);
}
