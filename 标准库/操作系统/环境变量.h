// 标准库/操作系统/环境变量: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::操作系统::环境变量 {
inline 锦码值 获取环境变量;
}
