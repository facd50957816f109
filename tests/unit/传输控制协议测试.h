// Shared by the TCP and asynchronous TCP tests: reading operation results
// and setting up connected socket pairs on 127.0.0.1.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "测试环境.h"
#include "标准库/网络/传输控制协议.h"

namespace 传输测试 {
namespace 传输 = 标准库::网络::传输控制协议;

// An operation result read at once: its constructor number and its field
// (the null value for 连接已关闭).
struct 读出结果 {
  uint64_t 序号;
  锦码值 值;
};
inline 读出结果 读出(锦码值 r) {
  EXPECT_EQ(种类(r), 构造器类);
  return {构造序号(r), 字段数(r) ? 字段(r, 0) : 空值()};
}

// The field of an 操作成功 that must be an integer.
inline int64_t 成功整数(锦码值 r) {
  读出结果 结果 = 读出(r);
  EXPECT_EQ(结果.序号, 传输::操作成功序号) << "status " << 整数(结果.值);
  return 整数(结果.值);
}

// The status of an 操作失败.
inline int64_t 失败状态(锦码值 r) {
  读出结果 结果 = 读出(r);
  EXPECT_EQ(结果.序号, 传输::操作失败序号);
  return 整数(结果.值);
}

// Closes a descriptor at the end of a test's scope.
struct 描述符守卫 {
  int 号 = -1;
  explicit 描述符守卫(int64_t n) : 号(static_cast<int>(n)) {}
  描述符守卫(const 描述符守卫&) = delete;
  描述符守卫& operator=(const 描述符守卫&) = delete;
  ~描述符守卫() {
    if (号 >= 0) close(号);
  }
};

inline bool 非阻塞且执行时关闭(int64_t 号) {
  int 状态标志 = fcntl(static_cast<int>(号), F_GETFL);
  int 描述符标志 = fcntl(static_cast<int>(号), F_GETFD);
  return 状态标志 != -1 && (状态标志 & O_NONBLOCK) && 描述符标志 != -1 && (描述符标志 & FD_CLOEXEC);
}

inline int64_t 监听本地(int64_t 积压 = 16) {
  return 成功整数(应用(传输::监听, {静态串("127.0.0.1"), 整数值(0), 整数值(积压)}));
}

inline int64_t 本地端口(int64_t 号) { return 成功整数(应用(传输::获取本地端口, {整数值(号)})); }

// The accepted end of a pending connection, waiting at most a second.
inline int64_t 接受一个(int64_t 监听端) {
  EXPECT_NE(成功整数(应用(传输::等待可读, {整数值(监听端), 整数值(1000)})), 0);
  return 成功整数(应用(传输::接受, {整数值(监听端)}));
}

// A connection made in two steps: 开始连接, then, after the socket became
// writable, 完成连接 on the same descriptor.
inline int64_t 两步连接(int64_t 端口) {
  读出结果 开始 = 读出(应用(传输::开始连接, {静态串("127.0.0.1"), 整数值(端口)}));
  EXPECT_TRUE(开始.序号 == 传输::操作成功序号 || 开始.序号 == 传输::暂需等待序号);
  int64_t 号 = 整数(开始.值);
  EXPECT_EQ(成功整数(应用(传输::等待可写, {整数值(号), 整数值(1000)})) & 2, 2);
  EXPECT_EQ(成功整数(应用(传输::完成连接, {整数值(号)})), 号);
  return 号;
}

// Both ends of one loopback connection.
struct 连接对 {
  描述符守卫 监听端, 客户端, 服务端;
  连接对() : 监听端(监听本地()), 客户端(两步连接(本地端口(监听端.号))), 服务端(接受一个(监听端.号)) {}
};

inline std::string 读出文本(锦码值 r) {
  读出结果 结果 = 读出(r);
  EXPECT_EQ(结果.序号, 传输::操作成功序号);
  return 是字节串(结果.值) ? 文本(结果.值) : std::string();
}
}  // namespace 传输测试
