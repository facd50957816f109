// 标准库/操作系统/系统名称: its public definitions, in module order.
#pragma once
#include "锦码.h"

#define 标准库_操作系统_系统名称_各定义(项)                \
  项(当前系统是微软Windows, 定义服务<&锦码_运行于Windows>) \
  项(当前系统是苹果MacOS, 定义服务<&锦码_运行于MacOS>)     \
  项(当前系统是Linux, 定义服务<&锦码_运行于Linux>)

namespace 标准库::操作系统::系统名称 {
锦码模块声明("标准库/操作系统/系统名称", 标准库_操作系统_系统名称_各定义);
}
