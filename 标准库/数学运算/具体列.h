// 标准库/数学运算/具体列: its public definitions, in module order.
#pragma once
#include "锦码.h"

#define 标准库_数学运算_具体列_各定义(项) \
  项(求和, 定义服务<&锦码_整数列求和>)    \
  项(小数列求和, 定义服务<&锦码_小数列求和>)

namespace 标准库::数学运算::具体列 {
锦码模块声明("标准库/数学运算/具体列", 标准库_数学运算_具体列_各定义);
}
