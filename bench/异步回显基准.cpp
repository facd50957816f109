// 1,000 concurrent connections to a local echo server, 100 round trips of a
// 64-byte message each, driven by the cooperative scheduler, beside the
// same work done by a plain C++ poll loop.
//
// The echo server is a child process (epoll, non-blocking). Two kinds of
// scheduler clients are measured:
//  * awaitable clients: one 派生可等待 operation per connection, a state
//    machine over the TCP primitives that asks to wait whenever a
//    primitive would block, so the scheduler polls all connections at once;
//  * task clients: one 派生 task per connection written with the
//    asynchronous TCP operations and 等待. A task awaiting inside another
//    task's wait runs on that task's stack and cannot return to its own
//    loop before the other has finished, so after connecting these clients
//    run their round trips one connection after another.
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "基准公用.h"
#include "标准库/控制/异步.h"
#include "标准库/网络/传输控制协议.h"
#include "标准库/网络/异步传输控制协议.h"

namespace 异步 = 标准库::控制::异步;
namespace 传输 = 标准库::网络::传输控制协议;
namespace 异步传输 = 标准库::网络::异步传输控制协议;

static constexpr int 连接数 = 1000;
static constexpr int 往返数 = 100;
static constexpr char 消息[] = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcde\n";
static constexpr int64_t 消息长 = sizeof 消息 - 1;
static_assert(消息长 == 64);

// ---------------------------------------------------------------------------
// The echo server (child process)
// ---------------------------------------------------------------------------
[[noreturn]] static void 失败退出(const char* 做什么) {
  perror(做什么);
  _exit(1);
}

struct 回显连接 {
  std::string 待发;
  bool 等可写 = false;
};

static void 回显可读(int 端, 回显连接& 连接) {
  char 块[4096];
  for (;;) {
    ssize_t k = recv(端, 块, sizeof 块, 0);
    if (k > 0) {
      连接.待发.append(块, static_cast<size_t>(k));
      continue;
    }
    if (k == 0 || errno != EAGAIN) 连接.待发.clear();
    return;
  }
}

static void 回显发送(int 端, 回显连接& 连接) {
  while (!连接.待发.empty()) {
    ssize_t k = send(端, 连接.待发.data(), 连接.待发.size(), MSG_NOSIGNAL);
    if (k <= 0) return;
    连接.待发.erase(0, static_cast<size_t>(k));
  }
}

[[noreturn]] static void 运行回显服务器(int 监听端) {
  int 轮询 = epoll_create1(EPOLL_CLOEXEC);
  if (轮询 < 0) 失败退出("epoll_create1");
  epoll_event 事件{EPOLLIN, {.fd = 监听端}};
  epoll_ctl(轮询, EPOLL_CTL_ADD, 监听端, &事件);
  std::unordered_map<int, 回显连接> 连接们;
  epoll_event 就绪[256];
  for (;;) {
    int n = epoll_wait(轮询, 就绪, 256, -1);
    for (int i = 0; i < n; ++i) {
      int 端 = 就绪[i].data.fd;
      if (端 == 监听端) {
        int 新端;
        while ((新端 = accept4(监听端, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0) {
          epoll_event 新事件{EPOLLIN | EPOLLRDHUP, {.fd = 新端}};
          epoll_ctl(轮询, EPOLL_CTL_ADD, 新端, &新事件);
          连接们[新端];
        }
        continue;
      }
      回显连接& 连接 = 连接们[端];
      回显可读(端, 连接);
      回显发送(端, 连接);
      // What the socket did not take waits for it to become writable.
      if (连接.等可写 != !连接.待发.empty()) {
        连接.等可写 = !连接.待发.empty();
        epoll_event 改{EPOLLIN | EPOLLRDHUP | (连接.等可写 ? EPOLLOUT : 0u), {.fd = 端}};
        epoll_ctl(轮询, EPOLL_CTL_MOD, 端, &改);
      }
      if (就绪[i].events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
        close(端);
        连接们.erase(端);
      }
    }
  }
}

// Starts the server; its port comes back through a pipe.
static pid_t 启动回显服务器(int* 端口) {
  int 管道[2];
  if (pipe(管道) != 0) 失败退出("pipe");
  pid_t 子 = fork();
  if (子 < 0) 失败退出("fork");
  if (子 == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive the benchmark
    int 监听端 = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in 地址{};
    地址.sin_family = AF_INET;
    地址.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t 长 = sizeof 地址;
    if (bind(监听端, reinterpret_cast<sockaddr*>(&地址), 长) != 0 || listen(监听端, 4096) != 0) 失败退出("listen");
    getsockname(监听端, reinterpret_cast<sockaddr*>(&地址), &长);
    int 号 = ntohs(地址.sin_port);
    if (write(管道[1], &号, sizeof 号) != sizeof 号) 失败退出("write");
    运行回显服务器(监听端);
  }
  close(管道[1]);
  if (read(管道[0], 端口, sizeof *端口) != sizeof *端口) 失败退出("read");
  close(管道[0]);
  return 子;
}

// ---------------------------------------------------------------------------
// Awaitable clients: a state machine re-run by the scheduler
// ---------------------------------------------------------------------------
enum 客户阶段 : int64_t { 未连接, 连接中, 写消息, 读回显 };
enum 状态槽 : uint64_t { 阶段槽, 描述符槽, 位置槽, 往返槽 };

static int64_t 读状态(锦码值 状态, 状态槽 槽) { return 整数(元素(状态, 槽)); }
static void 写状态(锦码值 状态, 状态槽 槽, int64_t 值) { 元素(状态, 槽) = 整数值(值); }

static 锦码值 步骤等待(锦码值 状态, 锦码值 关注) { return 新构造器(异步::步骤等待序号, 元素(状态, 描述符槽), 关注); }
static 锦码值 步骤完成(锦码值 值) { return 新构造器(异步::步骤完成序号, 值); }
static bool 是(锦码值 结果, uint64_t 序号) { return 构造序号(结果) == 序号; }

// Advances one connection as far as it goes without blocking. The state
// is a tuple written in place.
锦码体(回显步骤体, 实参名(无), 局部名(), 捕获名(端口, 状态))
  for (;;) {
    if (读状态(捕获(状态), 阶段槽) == 未连接) {
      调用多(传输::开始连接, 静态串("127.0.0.1"), 捕获(端口));
      if (!是(结果(), 传输::操作成功序号) && !是(结果(), 传输::暂需等待序号)) 返回(步骤完成(结果()));
      写状态(捕获(状态), 描述符槽, 整数(字段(结果(), 0)));
      写状态(捕获(状态), 阶段槽, 是(结果(), 传输::操作成功序号) ? 写消息 : 连接中);
      if (读状态(捕获(状态), 阶段槽) == 连接中) 返回(步骤等待(捕获(状态), 传输::关注可写));
    } else if (读状态(捕获(状态), 阶段槽) == 连接中) {
      调用(传输::完成连接, 元素(捕获(状态), 描述符槽));
      if (是(结果(), 传输::暂需等待序号)) 返回(步骤等待(捕获(状态), 传输::关注可写));
      if (!是(结果(), 传输::操作成功序号)) 返回(步骤完成(结果()));
      写状态(捕获(状态), 阶段槽, 写消息);
    } else if (读状态(捕获(状态), 阶段槽) == 写消息) {
      调用多(传输::从字节序数写入, 元素(捕获(状态), 描述符槽), 静态串(消息), 元素(捕获(状态), 位置槽));
      if (是(结果(), 传输::暂需等待序号)) 返回(步骤等待(捕获(状态), 传输::关注可写));
      if (!是(结果(), 传输::操作成功序号)) 返回(步骤完成(结果()));
      写状态(捕获(状态), 位置槽, 读状态(捕获(状态), 位置槽) + 整数(字段(结果(), 0)));
      if (读状态(捕获(状态), 位置槽) == 消息长) {
        写状态(捕获(状态), 位置槽, 0);
        写状态(捕获(状态), 阶段槽, 读回显);
      }
    } else {
      调用多(传输::读取, 元素(捕获(状态), 描述符槽), 整数值(消息长 - 读状态(捕获(状态), 位置槽)));
      if (是(结果(), 传输::暂需等待序号)) 返回(步骤等待(捕获(状态), 传输::关注可读));
      if (!是(结果(), 传输::操作成功序号)) 返回(步骤完成(结果()));
      写状态(捕获(状态), 位置槽, 读状态(捕获(状态), 位置槽) + static_cast<int64_t>(串长(字段(结果(), 0))));
      if (读状态(捕获(状态), 位置槽) == 消息长) {
        写状态(捕获(状态), 位置槽, 0);
        写状态(捕获(状态), 阶段槽, 写消息);
        写状态(捕获(状态), 往返槽, 读状态(捕获(状态), 往返槽) + 1);
        if (读状态(捕获(状态), 往返槽) == 往返数) {
          调用(传输::关闭, 元素(捕获(状态), 描述符槽));
          返回(步骤完成(元素(捕获(状态), 往返槽)));
        }
      }
    }
  }
锦码体结束

static 锦码值 可等待客户端(锦码值 端口) {
  return 新闭包<回显步骤体>(端口, 新元组({整数值(未连接), 整数值(-1), 整数值(0), 整数值(0)}));
}

// ---------------------------------------------------------------------------
// Task clients: asynchronous TCP operations and 等待
// ---------------------------------------------------------------------------
锦码体(回显任务体, 实参名(无), 局部名(连接, 第几轮, 位置), 捕获名(端口))
  调用多(异步传输::异步开始连接, 静态串("127.0.0.1"), 捕获(端口));
  调用(异步::等待, 结果());
  if (!是(结果(), 传输::操作成功序号)) 返回(结果());
  局部(连接) = 字段(结果(), 0);
  for (局部(第几轮) = 整数值(0); 整数(局部(第几轮)) < 往返数; 局部(第几轮) = 整数值(整数(局部(第几轮)) + 1)) {
    局部(位置) = 整数值(0);
    while (整数(局部(位置)) < 消息长) {
      调用多(异步传输::异步从字节序数写入, 局部(连接), 静态串(消息), 局部(位置));
      调用(异步::等待, 结果());
      if (!是(结果(), 传输::操作成功序号)) 返回(结果());
      局部(位置) = 整数值(整数(局部(位置)) + 整数(字段(结果(), 0)));
    }
    局部(位置) = 整数值(0);
    while (整数(局部(位置)) < 消息长) {
      调用多(异步传输::异步读取, 局部(连接), 整数值(消息长 - 整数(局部(位置))));
      调用(异步::等待, 结果());
      if (!是(结果(), 传输::操作成功序号)) 返回(结果());
      局部(位置) = 整数值(整数(局部(位置)) + static_cast<int64_t>(串长(字段(结果(), 0))));
    }
  }
  调用(传输::关闭, 局部(连接));
  返回(局部(第几轮));
锦码体结束

static 锦码值 任务客户端(锦码值 端口) { return 新闭包<回显任务体>(端口); }

// ---------------------------------------------------------------------------
// Driving the clients
// ---------------------------------------------------------------------------
// Makes one client per connection by applying the maker to the port,
// spawns each, then awaits them all; the count of clients that made every
// round trip.
锦码体(驱动体, 实参名(无), 局部名(任务们, 完成数, 已派生), 捕获名(派生法, 客户端制作, 端口))
  局部(任务们) = 罄值();
  局部(完成数) = 整数值(0);
  for (局部(已派生) = 整数值(0); 整数(局部(已派生)) < 连接数; 局部(已派生) = 整数值(整数(局部(已派生)) + 1)) {
    调用(捕获(客户端制作), 捕获(端口));
    调用(捕获(派生法), 结果());
    局部(任务们) = 新缀(结果(), 局部(任务们));
  }
  while (是缀(局部(任务们))) {
    调用(异步::等待, 列头(局部(任务们)));
    if (种类(结果()) == 整数类 && 整数(结果()) == 往返数) 局部(完成数) = 整数值(整数(局部(完成数)) + 1);
    局部(任务们) = 列尾(局部(任务们));
  }
  返回(局部(完成数));
锦码体结束

template <锦码值 (*客户端)(锦码值)>
static int64_t 驱动(锦码值 派生法, int 端口) {
  锦码值 工厂 = 新服务函数<客户端>();
  return 整数(锦码_调用闭包(新闭包<驱动体>(派生法, 工厂, 整数值(端口)), {空值()}));
}

// ---------------------------------------------------------------------------
// The peer: the same clients in a plain C++ poll loop
// ---------------------------------------------------------------------------
struct 原生连接 {
  int 端 = -1;
  客户阶段 阶段 = 连接中;
  int64_t 位置 = 0;
  int 往返 = 0;
};

// Advances one connection until it would block; false when it has ended.
static bool 原生推进(原生连接& 连) {
  char 块[消息长];
  for (;;) {
    if (连.阶段 == 连接中) {
      int 错误 = 0;
      socklen_t 长 = sizeof 错误;
      if (getsockopt(连.端, SOL_SOCKET, SO_ERROR, &错误, &长) != 0 || 错误 != 0) return false;
      连.阶段 = 写消息;
    } else if (连.阶段 == 写消息) {
      ssize_t k = send(连.端, 消息 + 连.位置, static_cast<size_t>(消息长 - 连.位置), MSG_NOSIGNAL);
      if (k < 0) return errno == EAGAIN;
      连.位置 += k;
      if (连.位置 == 消息长) 连.位置 = 0, 连.阶段 = 读回显;
    } else {
      ssize_t k = recv(连.端, 块, static_cast<size_t>(消息长 - 连.位置), 0);
      if (k < 0) return errno == EAGAIN;
      if (k == 0) return false;
      连.位置 += k;
      if (连.位置 == 消息长) {
        连.位置 = 0, 连.阶段 = 写消息;
        if (++连.往返 == 往返数) return false;
      }
    }
  }
}

static short 原生关注(const 原生连接& 连) { return 连.阶段 == 读回显 ? POLLIN : POLLOUT; }

static int64_t 原生回显(int 端口) {
  sockaddr_in 地址{};
  地址.sin_family = AF_INET;
  地址.sin_port = htons(static_cast<uint16_t>(端口));
  地址.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<原生连接> 连们(连接数);
  for (原生连接& 连 : 连们) {
    连.端 = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (connect(连.端, reinterpret_cast<sockaddr*>(&地址), sizeof 地址) != 0 && errno != EINPROGRESS)
      失败退出("connect");
  }
  std::vector<pollfd> 项(连接数);
  int64_t 完成 = 0;
  for (int 活跃 = 连接数; 活跃 > 0;) {
    for (int i = 0; i < 连接数; ++i) 项[i] = {连们[i].端, 原生关注(连们[i]), 0};
    if (poll(项.data(), 项.size(), 10000) <= 0) break;
    for (int i = 0; i < 连接数; ++i) {
      if (连们[i].端 < 0 || 项[i].revents == 0 || 原生推进(连们[i])) continue;
      完成 += 连们[i].往返 == 往返数;
      close(连们[i].端);
      连们[i].端 = -1;
      --活跃;
    }
  }
  return 完成;
}

// ---------------------------------------------------------------------------
// Best of three rounds of 一轮 (which returns the clients that completed),
// printed with its ratio to 对照秒 (the peer's time; 0 for the peer itself).
struct 测量 {
  double 秒;
  bool 全部完成;  // every client of every round
};
template <typename 工作函数>
static 测量 测量并报告(const char* 名, double 对照秒, 工作函数 一轮) {
  bool 全部完成 = true;
  double 秒 = 最佳用时(3, [&] { 全部完成 = 一轮() == 连接数 && 全部完成; });
  double 往返 = static_cast<double>(连接数) * 往返数;
  printf("%s：%s，最佳 %.3f 秒，每秒 %.0f 次往返，每次往返 %.2f 微秒，为原生循环用时的 %.2f 倍\n", 名,
         全部完成 ? "全部连接完成" : "有连接未完成", 秒, 往返 / 秒, 秒 * 1e6 / 往返, 秒 / (对照秒 > 0 ? 对照秒 : 秒));
  return {秒, 全部完成};
}

int main(int argc, char** argv) {
  int 端口;
  pid_t 服务器 = 启动回显服务器(&端口);
  启动基准运行时(argc, argv);
  printf("%d 个并发连接，各 %d 次 %lld 字节往返，回显服务器在子进程中，各取三轮最佳\n", 连接数, 往返数,
         static_cast<long long>(消息长));
  测量 原生 = 测量并报告("原生 poll 循环", 0, [&] { return 原生回显(端口); });
  测量 可等待 = 测量并报告("调度器，可等待操作", 原生.秒, [&] { return 驱动<&可等待客户端>(异步::派生可等待, 端口); });
  测量 任务 = 测量并报告("调度器，任务与等待", 原生.秒, [&] { return 驱动<&任务客户端>(异步::派生, 端口); });
  kill(服务器, SIGTERM);
  waitpid(服务器, nullptr, 0);
  return 原生.全部完成 && 可等待.全部完成 && 任务.全部完成 ? 0 : 1;
}
