// 标准库/操作系统/文件系统: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::操作系统::文件系统 {
inline 锦码值 读文件, 删文件, 写文件, 读文件字节串, 写文件字节串, 读,
       读文件夹, 其文件夹乎, 路径是文件夹, 路径是普通文件, 路径存在, 获得文件修改时间,
       获取当前路径, 切换当前路径, 路径可执行, 查找可执行程序;
}
