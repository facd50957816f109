// 标准库/操作系统/进程: its public definitions, in module order.
#pragma once
#include "锦码.h"

#define 标准库_操作系统_进程_各定义(项) 项(退出, 定义服务<&锦码_退出进程>)

namespace 标准库::操作系统::进程 {
锦码模块声明("标准库/操作系统/进程", 标准库_操作系统_进程_各定义);
}
