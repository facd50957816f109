// 标准库/网络/异步传输控制协议: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::网络::异步传输控制协议 {
inline 锦码值 操作结果转异步步骤, 异步连接状态, 尚未开始连接, 正在建立连接, 异步开始连接, 异步接受, 异步读取,
       异步读取字节串, 异步从字节序数写入, 异步写入, 异步从字节序数写入字节串, 异步写入字节串;
}
