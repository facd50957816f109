// 标准库/操作系统/子进程: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::操作系统::子进程 {
inline 锦码值 获取输出, 运行, 运行并传递输出, 运行并继承标准流, 命令输出错误文字, 成功运行并打印结果,
       成功运行;
}
