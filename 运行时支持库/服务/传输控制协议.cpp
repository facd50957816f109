// TCP sockets over the system's socket calls.
//
// Arguments are checked before any system call: a descriptor outside
// 0 ... 0x7FFFFFFF, a port outside 0 ... 65535, a negative backlog, a host
// holding a zero byte, a position outside the text, a read size or timeout
// past its limit gives the invalid-argument status.
// Every descriptor a failed service opened is closed before it returns.
#include "传输控制协议.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "堆上读入.h"
#include "运行时支持库/核心/平台.h"
#include "描述符.h"

// Where sends do not refuse the broken-pipe signal call by call, the socket
// option SO_NOSIGPIPE set at preparation does the same.
#if 锦码_套接字创建即设标志
static constexpr int 发送标志 = MSG_NOSIGNAL;
#else
static constexpr int 发送标志 = 0;
#endif

static constexpr int64_t 最大描述符 = 0x7FFFFFFF;
static constexpr int64_t 最大超时 = 0x7FFFFFFF;

static 锦码值 结果对(int64_t 状态, 锦码值 值) { return 新元组({整数值(状态), 值}); }

static bool 是有效描述符(锦码值 描述符) { return 整数(描述符) >= 0 && 整数(描述符) <= 最大描述符; }
static int 描述符号(锦码值 描述符) { return static_cast<int>(整数(描述符)); }
static bool 是有效端口(锦码值 端口) { return 整数(端口) >= 0 && 整数(端口) < 65536; }

bool 是有效超时(锦码值 超时) { return 整数(超时) == -1 || (整数(超时) >= 0 && 整数(超时) <= 最大超时); }

bool 是有效关注(int64_t 关注) { return 关注 >= 传输关注::可读 && 关注 <= 传输关注::可读写; }

// The status of a call that failed with 错误: one that would have blocked
// is to be retried.
static int64_t 失败状态(int 错误) {
  return 错误 == EAGAIN || 错误 == EWOULDBLOCK ? 传输状态::暂需等待 : -int64_t{错误};
}

// ---------------------------------------------------------------------------
// Sockets
// ---------------------------------------------------------------------------
// A socket for one resolved address, and one accepted, both non-blocking
// and close-on-exec before anything else can see them. Where the system
// offers it the flags are given at creation, so the descriptor never exists
// without them.
#if 锦码_套接字创建即设标志
static int 新套接字(const addrinfo* 地址) {
  return socket(地址->ai_family, 地址->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 地址->ai_protocol);
}

static int 接受新套接字(int 监听端) { return accept4(监听端, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); }
#else
static bool 不发断管信号([[maybe_unused]] int 端) {
#ifdef SO_NOSIGPIPE
  int 一 = 1;
  return setsockopt(端, SOL_SOCKET, SO_NOSIGPIPE, &一, sizeof 一) == 0;
#else
  return true;  // Linux without its fast paths: only the runtime ignoring SIGPIPE holds
#endif
}

// Non-blocking, close-on-exec, no broken-pipe signal; on failure errno is
// that of the failed step and the socket is closed.
static int 已准备(int 端) {
  if (端 < 0) return 端;
  if (添加描述符标志(端, F_GETFL, F_SETFL, O_NONBLOCK) && 添加描述符标志(端, F_GETFD, F_SETFD, FD_CLOEXEC) &&
      不发断管信号(端))
    return 端;
  int 错误 = errno;
  close(端);
  errno = 错误;
  return -1;
}

static int 新套接字(const addrinfo* 地址) {
  return 已准备(socket(地址->ai_family, 地址->ai_socktype, 地址->ai_protocol));
}

static int 接受新套接字(int 监听端) { return 已准备(accept(监听端, nullptr, nullptr)); }
#endif

// ---------------------------------------------------------------------------
// Address resolution
// ---------------------------------------------------------------------------
// TCP addresses of a host and port; an empty host with 被动 means any
// address. Returns the resolver's code (0 on success).
static int 解析地址(锦码值 主机, 锦码值 端口, bool 被动, addrinfo** 地址们) {
  char 服务[24];
  snprintf(服务, sizeof 服务, "%lld", static_cast<long long>(整数(端口)));
  addrinfo 提示{};
  提示.ai_flags = 被动 ? AI_PASSIVE : 0;
  提示.ai_family = AF_UNSPEC;
  提示.ai_socktype = SOCK_STREAM;
  提示.ai_protocol = IPPROTO_TCP;
  const char* 节点 = 串长(主机) == 0 ? nullptr : 串字节(主机);
  return getaddrinfo(节点, 服务, &提示, 地址们);
}

// A host holding a zero byte would be resolved as the text before it.
static bool 含零字节(锦码值 串) { return memchr(串字节(串), 0, 串长(串)) != nullptr; }

// Resolves the host and port, then tries each address in order on a new
// prepared socket: 尝试(socket, address) gives 成功 or 暂需等待, the status
// under which the socket is handed out, or -errno, after which the socket is
// closed and the next address tried. With no address left the status is
// that of the last failure, or -无地址错误 when there was no address.
template <typename 尝试函数>
static 锦码值 逐个地址尝试(锦码值 主机, 锦码值 端口, bool 被动, int 无地址错误, 尝试函数 尝试) {
  addrinfo* 地址们;
  if (int 码 = 解析地址(主机, 端口, 被动, &地址们)) return 结果对(码 - 解析错误偏移, 整数值(-1));
  int 错误 = 无地址错误;
  for (const addrinfo* 地址 = 地址们; 地址; 地址 = 地址->ai_next) {
    int 端 = 新套接字(地址);
    if (端 < 0) {
      错误 = errno;
      continue;
    }
    int64_t 状态 = 尝试(端, 地址);
    if (状态 >= 0) {
      freeaddrinfo(地址们);
      return 结果对(状态, 整数值(端));
    }
    close(端);
    错误 = static_cast<int>(-状态);
  }
  freeaddrinfo(地址们);
  return 结果对(-错误, 整数值(-1));
}

锦码值 锦码_传输控制协议_监听(锦码值 主机, 锦码值 端口, 锦码值 积压) {
  if (!是有效端口(端口) || 整数(积压) < 0 || 整数(积压) > INT32_MAX || 含零字节(主机))
    return 结果对(-EINVAL, 整数值(-1));
  const int 队列长 = static_cast<int>(整数(积压));
  return 逐个地址尝试(主机, 端口, true, EADDRNOTAVAIL, [队列长](int 端, const addrinfo* 地址) {
    int 一 = 1;
    bool 成 = setsockopt(端, SOL_SOCKET, SO_REUSEADDR, &一, sizeof 一) == 0 &&
              bind(端, 地址->ai_addr, 地址->ai_addrlen) == 0 && listen(端, 队列长) == 0;
    return 成 ? 传输状态::成功 : -int64_t{errno};
  });
}

锦码值 锦码_传输控制协议_开始连接(锦码值 主机, 锦码值 端口) {
  if (串长(主机) == 0 || !是有效端口(端口) || 含零字节(主机)) return 结果对(-EINVAL, 整数值(-1));
  return 逐个地址尝试(主机, 端口, false, ECONNREFUSED, [](int 端, const addrinfo* 地址) {
    if (connect(端, 地址->ai_addr, 地址->ai_addrlen) == 0) return 传输状态::成功;
    return errno == EINPROGRESS || errno == EALREADY || errno == EINTR ? 传输状态::暂需等待 : -int64_t{errno};
  });
}

// The pending error says nothing while the handshake is still under way
// (it reads 0 then, as it does once connected), so a socket without a peer
// address is reported as still in progress.
锦码值 锦码_传输控制协议_完成连接(锦码值 描述符) {
  if (!是有效描述符(描述符)) return 结果对(-EINVAL, 描述符);
  int 待报错误 = 0;
  socklen_t 长 = sizeof 待报错误;
  if (getsockopt(描述符号(描述符), SOL_SOCKET, SO_ERROR, &待报错误, &长) != 0) return 结果对(-errno, 描述符);
  if (待报错误 == EINPROGRESS || 待报错误 == EALREADY) return 结果对(传输状态::暂需等待, 描述符);
  if (待报错误 != 0) return 结果对(-待报错误, 描述符);
  sockaddr_storage 对端;
  socklen_t 对端长 = sizeof 对端;
  if (getpeername(描述符号(描述符), reinterpret_cast<sockaddr*>(&对端), &对端长) == 0)
    return 结果对(传输状态::成功, 描述符);
  return 结果对(errno == ENOTCONN ? 传输状态::暂需等待 : -errno, 描述符);
}

锦码值 锦码_传输控制协议_接受(锦码值 描述符) {
  if (!是有效描述符(描述符)) return 结果对(-EINVAL, 整数值(-1));
  int 新端;
  do 新端 = 接受新套接字(描述符号(描述符));
  while (新端 < 0 && errno == EINTR);
  if (新端 >= 0) return 结果对(传输状态::成功, 整数值(新端));
  return 结果对(失败状态(errno), 整数值(-1));
}

// ---------------------------------------------------------------------------
// Reading and writing
// ---------------------------------------------------------------------------
static 锦码值 静态空串() { return 静态串(""); }
static 锦码值 堆空串() { return 新堆串(0); }

// At most n bytes into a new heap string; n must stay below 尺寸上限. The
// other outcomes carry 空结果().
static 锦码值 接收(锦码值 描述符, 锦码值 最多字节, uint64_t 尺寸上限, 锦码值 (*空结果)()) {
  uint64_t n = static_cast<uint64_t>(整数(最多字节));  // a negative size reads as a huge one
  if (!是有效描述符(描述符) || n >= 尺寸上限) return 结果对(-EINVAL, 空结果());
  if (n == 0) return 结果对(传输状态::成功, 空结果());
  char* 缓冲 = static_cast<char*>(malloc(n));
  if (!缓冲) return 结果对(-ENOMEM, 空结果());
  ssize_t k;
  do k = recv(描述符号(描述符), 缓冲, n, 0);
  while (k < 0 && errno == EINTR);
  int 错误 = errno;
  锦码值 结果;
  if (k > 0)
    结果 = 结果对(传输状态::成功, 新堆串(缓冲, static_cast<uint64_t>(k)));
  else if (k == 0)
    结果 = 结果对(传输状态::已关闭, 空结果());
  else
    结果 = 结果对(失败状态(错误), 空结果());
  free(缓冲);
  return 结果;
}

锦码值 锦码_传输控制协议_读取(锦码值 描述符, 锦码值 最多字节) { return 接收(描述符, 最多字节, 0xFFFFFFFFu, &静态空串); }

锦码值 锦码_传输控制协议_读取字节串(锦码值 描述符, 锦码值 最多字节) {
  return 接收(描述符, 最多字节, UINT64_C(1) << 32, &堆空串);
}

// The bytes of 串 from 位置 on, in one send; the count sent may be short.
static 锦码值 发送(锦码值 描述符, 锦码值 串, 锦码值 位置) {
  int64_t 起 = 整数(位置);
  uint64_t 长 = 串长(串);
  if (!是有效描述符(描述符) || 起 < 0 || static_cast<uint64_t>(起) > 长) return 结果对(-EINVAL, 整数值(0));
  if (static_cast<uint64_t>(起) == 长) return 结果对(传输状态::成功, 整数值(0));
  ssize_t k;
  do k = send(描述符号(描述符), 串字节(串) + 起, 长 - static_cast<uint64_t>(起), 发送标志);
  while (k < 0 && errno == EINTR);
  if (k >= 0) return 结果对(传输状态::成功, 整数值(k));
  return 结果对(失败状态(errno), 整数值(0));
}

锦码值 锦码_传输控制协议_从字节序数写入(锦码值 描述符, 锦码值 文本, 锦码值 位置) { return 发送(描述符, 文本, 位置); }

锦码值 锦码_传输控制协议_从字节序数写入字节串(锦码值 描述符, 锦码值 字节串, 锦码值 位置) {
  return 发送(描述符, 字节串, 位置);
}

// ---------------------------------------------------------------------------
// Waiting
// ---------------------------------------------------------------------------
static int64_t 毫秒于(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000 + static_cast<int64_t>(t.tv_nsec) / 1000000;
}

static int64_t 现在毫秒() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return 毫秒于(t);
}

int 轮询直到超时(pollfd* 项, uint64_t 个数, int 超时毫秒) {
  const int64_t 截止 = 超时毫秒 < 0 ? 0 : 现在毫秒() + 超时毫秒;
  int 剩余 = 超时毫秒;
  for (;;) {
    int r = poll(项, static_cast<nfds_t>(个数), 剩余);
    if (r >= 0 || errno != EINTR) return r;
    if (超时毫秒 >= 0) {
      int64_t 余 = 截止 - 现在毫秒();
      剩余 = 余 > 0 ? static_cast<int>(余) : 0;
    }
  }
}

short 关注转轮询事件(int64_t 关注) {
  return static_cast<short>(((关注 & 传输关注::可读) ? POLLIN : 0) | ((关注 & 传输关注::可写) ? POLLOUT : 0));
}

int64_t 轮询事件转掩码(short 事件) {
  return ((事件 & (POLLIN | POLLPRI)) ? 传输事件::可读 : 0) | ((事件 & POLLOUT) ? 传输事件::可写 : 0) |
         ((事件 & (POLLERR | POLLNVAL)) ? 传输事件::错误 : 0) | ((事件 & POLLHUP) ? 传输事件::挂断 : 0);
}

锦码值 锦码_传输控制协议_等待(锦码值 描述符, 锦码值 关注, 锦码值 超时) {
  if (!是有效描述符(描述符) || !是有效关注(整数(关注)) || !是有效超时(超时)) return 结果对(-EINVAL, 整数值(0));
  pollfd 项{描述符号(描述符), 关注转轮询事件(整数(关注)), 0};
  int r = 轮询直到超时(&项, 1, static_cast<int>(整数(超时)));
  if (r < 0) return 结果对(-errno, 整数值(0));
  if (r == 0) return 结果对(传输状态::成功, 整数值(0));
  if (项.revents & POLLNVAL) return 结果对(-EBADF, 整数值(0));
  return 结果对(传输状态::成功, 整数值(轮询事件转掩码(项.revents)));
}

// ---------------------------------------------------------------------------
// Reading until the peer closes
// ---------------------------------------------------------------------------
// Waits until there is something to read; false, with the outcome, when
// the wait fails or the time runs out.
static bool 等到可读(int 端, 锦码值 超时, 读至关闭结果* 结果) {
  if (!是有效超时(超时)) {
    结果->结局 = 读至关闭结果::等待失败;
    结果->错误 = EINVAL;
    return false;
  }
  pollfd 项{端, POLLIN, 0};
  int r = 轮询直到超时(&项, 1, static_cast<int>(整数(超时)));
  if (r > 0 && !(项.revents & POLLNVAL)) return true;
  结果->结局 = r == 0 ? 读至关闭结果::超时 : 读至关闭结果::等待失败;
  结果->错误 = r < 0 ? errno : EBADF;
  return false;
}

// Looks for the marker in what has arrived since the last look (and the
// bytes before it that could start one); once found, the text before it is
// cut off the front.
static bool 找出分界(堆上读入* 读入, std::string_view 分界, uint64_t* 已查, 锦码值* 前段) {
  std::string_view 已读(读入->字节, 读入->长度);
  size_t 起 = *已查 >= 分界.size() - 1 ? *已查 - (分界.size() - 1) : 0;
  size_t 处 = 已读.find(分界, 起);
  *已查 = 读入->长度;
  if (处 == std::string_view::npos) return true;
  return 封存读入前段(读入, 处, 处 + 分界.size(), 前段);
}

读至关闭结果 锦码_传输控制协议_读至关闭(锦码值 描述符, 锦码值 超时, std::string_view 分界) {
  读至关闭结果 结果{读至关闭结果::已关闭, EINVAL, 空值(), 空值()};
  if (!是有效描述符(描述符)) {
    结果.结局 = 读至关闭结果::读取失败;
    return 结果;
  }
  堆上读入 读入;
  开始堆上读入(&读入);
  uint64_t 已查 = 0;
  bool 找分界 = !分界.empty();
  for (;;) {
    if (读入.长度 > 字节串长度上限) {
      结果.结局 = 读至关闭结果::超过长度上限;
      break;
    }
    if (!腾出读入空间(&读入)) {
      结果.结局 = 读至关闭结果::主堆已满;
      break;
    }
    ssize_t k = recv(描述符号(描述符), 读入.字节 + 读入.长度, 读入.可写, 0);
    if (k > 0) {
      已读入(&读入, static_cast<uint64_t>(k));
      if (!找分界) continue;
      if (!找出分界(&读入, 分界, &已查, &结果.前段)) {
        结果.结局 = 读至关闭结果::主堆已满;
        break;
      }
      找分界 = 种类(结果.前段) == 空值类;
    } else if (k == 0) {
      if (!留得下串({读入.长度})) {
        结果.结局 = 读至关闭结果::主堆已满;
        break;
      }
      结果.文本 = 封存读入(&读入);
      return 结果;
    } else if (失败状态(errno) != 传输状态::暂需等待 && errno != EINTR) {
      结果.结局 = 读至关闭结果::读取失败;
      结果.错误 = errno;
      break;
    } else if (errno != EINTR && !等到可读(描述符号(描述符), 超时, &结果)) {
      break;
    }
  }
  撤销读入(&读入);
  结果.前段 = 空值();
  return 结果;
}

// ---------------------------------------------------------------------------
// Settings and closing
// ---------------------------------------------------------------------------
锦码值 锦码_传输控制协议_获取本地端口(锦码值 描述符) {
  if (!是有效描述符(描述符)) return 结果对(-EINVAL, 整数值(-1));
  sockaddr_storage 地址;
  socklen_t 长 = sizeof 地址;
  if (getsockname(描述符号(描述符), reinterpret_cast<sockaddr*>(&地址), &长) != 0) return 结果对(-errno, 整数值(-1));
  if (地址.ss_family == AF_INET)
    return 结果对(传输状态::成功, 整数值(ntohs(reinterpret_cast<const sockaddr_in*>(&地址)->sin_port)));
  if (地址.ss_family == AF_INET6)
    return 结果对(传输状态::成功, 整数值(ntohs(reinterpret_cast<const sockaddr_in6*>(&地址)->sin6_port)));
  return 结果对(-EAFNOSUPPORT, 整数值(-1));
}

static 锦码值 空结果或错误(int 返回值) { return 结果对(返回值 == 0 ? 传输状态::成功 : -errno, 空值()); }

锦码值 锦码_传输控制协议_设置无延迟(锦码值 描述符, 锦码值 标志) {
  if (!是有效描述符(描述符)) return 结果对(-EINVAL, 空值());
  int 开 = 标志.载荷 != 0 ? 1 : 0;
  return 空结果或错误(setsockopt(描述符号(描述符), IPPROTO_TCP, TCP_NODELAY, &开, sizeof 开));
}

锦码值 锦码_传输控制协议_关闭写入(锦码值 描述符) {
  if (!是有效描述符(描述符)) return 结果对(-EINVAL, 空值());
  return 空结果或错误(shutdown(描述符号(描述符), SHUT_WR));
}

锦码值 锦码_传输控制协议_关闭(锦码值 描述符) {
  if (!是有效描述符(描述符)) return 结果对(-EINVAL, 空值());
  return 空结果或错误(close(描述符号(描述符)));
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------
static const char* 系统错误文字(int64_t 状态) {
  uint64_t 号 = 状态 < 0 ? 0 - static_cast<uint64_t>(状态) : static_cast<uint64_t>(状态);
  return strerror(号 > 0x7FFFFFFF ? EINVAL : static_cast<int>(号));
}

锦码值 锦码_传输控制协议_错误消息(锦码值 状态) {
  int64_t s = 整数(状态);
  const char* 文字 = s >= -解析错误偏移 - 100 && s <= -解析错误偏移 + 100
                         ? gai_strerror(static_cast<int>(s + 解析错误偏移))
                         : 系统错误文字(s);
  if (!文字 || !*文字) 文字 = "未知传输控制协议错误";
  return 新堆串(文字, strlen(文字));
}
