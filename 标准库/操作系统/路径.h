// 标准库/操作系统/路径: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::操作系统::路径 {
inline 锦码值 路径分隔符, 获取文件夹名, 获取文件名, 路径合并, 路径名是绝对路径;
}
