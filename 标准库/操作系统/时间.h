// 标准库/操作系统/时间: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::操作系统::时间 {
inline 锦码值 获取当前纳秒时间, 用时秒数表示, 当前日期时间格式表示, 当前日期时间表示;
}
