// 标准库/数学运算/随机: its public definitions, in module order.
#pragma once
#include "锦码.h"

#define 标准库_数学运算_随机_各定义(项)          \
  项(获取随机整数, 定义服务<&锦码_获取随机整数>) \
  项(获取随机小数, 定义服务<&锦码_获取随机小数>)

namespace 标准库::数学运算::随机 {
锦码模块声明("标准库/数学运算/随机", 标准库_数学运算_随机_各定义);
}
