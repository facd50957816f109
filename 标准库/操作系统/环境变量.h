// 标准库/操作系统/环境变量: its public definitions, in module order.
#pragma once
#include "锦码.h"

#define 标准库_操作系统_环境变量_各定义(项) 项(获取环境变量, 定义服务<&锦码_获取环境变量>)

namespace 标准库::操作系统::环境变量 {
锦码模块声明("标准库/操作系统/环境变量", 标准库_操作系统_环境变量_各定义);
}
