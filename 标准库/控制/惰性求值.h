// 标准库/控制/惰性求值: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::控制::惰性求值 {
inline 锦码值 行;
}
