// 标准库/操作系统/命令行参数: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::操作系统::命令行参数 {
inline 锦码值 获取程序名, 获取参数;
}
