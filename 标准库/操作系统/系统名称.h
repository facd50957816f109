// 标准库/操作系统/系统名称: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::操作系统::系统名称 {
inline 锦码值 当前系统是微软Windows, 当前系统是苹果MacOS, 当前系统是Linux;
}
