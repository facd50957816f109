// 标准库/网络/超文本传输协议: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::网络::超文本传输协议 {
inline 锦码值 标头, 网址信息, 响应, 中止为, 含换行吗, 按字符串分隔, 去除开头空白, 解析标头行, 解析标头行们,
    解析状态行, 解析响应, 编制标头, 编制标头们, 主机标头值, 编制请求, 确认有事件, 等待连接完成, 建立连接, 写完整,
    读取完整, 发送请求, 解析明文网址, 请求网址, 获取, 提交;

// The time limit of 获取 and 提交, in milliseconds, for each single wait.
inline constexpr int64_t 默认时限毫秒 = 30000;
}
