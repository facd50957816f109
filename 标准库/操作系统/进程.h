// 标准库/操作系统/进程: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::操作系统::进程 {
inline 锦码值 退出;
}
