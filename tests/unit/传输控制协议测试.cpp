// TCP primitives against real sockets on 127.0.0.1.
#include "传输控制协议测试.h"

#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>

#include <cstring>
#include <vector>

#include "系统辅助.h"
#include "运行时支持库/核心/平台.h"

using namespace 传输测试;

static 锦码值 整(int64_t n) { return 整数值(n); }

// f applied to one, two or three arguments held in a table.
static 锦码值 按表应用(锦码值 f, const std::vector<锦码值>& 实参) {
  // 应用 takes its arguments as a braced list, whose length is fixed when the code is compiled, so
  // each length needs its own call. A table must hold one to three values: the default case reads
  // three.
  switch (实参.size()) {
    case 1:
      return 应用(f, {实参[0]});
    case 2:
      return 应用(f, {实参[0], 实参[1]});
    default:
      return 应用(f, {实参[0], 实参[1], 实参[2]});
  }
}

TEST(传输控制协议, 监听零号端口后读出系统选的端口) {
  // 65536 is one past the largest 16-bit port; it has to be refused, since cut to 16 bits it would
  // become 0 and let the system choose a port.
  EXPECT_EQ(失败状态(应用(传输::监听, {静态串("127.0.0.1"), 整(65536), 整(16)})), -EINVAL);
  描述符守卫 监听端(监听本地());
  EXPECT_TRUE(非阻塞且执行时关闭(监听端.号));
  sockaddr_in 地址{};
  socklen_t 长 = sizeof 地址;
  ASSERT_EQ(getsockname(监听端.号, reinterpret_cast<sockaddr*>(&地址), &长), 0);
  EXPECT_EQ(本地端口(监听端.号), ntohs(地址.sin_port));
  EXPECT_GT(本地端口(监听端.号), 0);
}

TEST(传输控制协议, 空主机监听任意地址) {
  // The empty host stands for every local address, so the client below can still reach the
  // listener through the loopback address.
  描述符守卫 监听端(成功整数(应用(传输::监听, {静态串(""), 整(0), 整(4)})));
  描述符守卫 客户端(两步连接(本地端口(监听端.号)));
  描述符守卫 服务端(接受一个(监听端.号));
}

TEST(传输控制协议, 两步连接得同一描述符且各端都已准备) {
  连接对 对;
  EXPECT_TRUE(非阻塞且执行时关闭(对.客户端.号));
  EXPECT_TRUE(非阻塞且执行时关闭(对.服务端.号));
  // Nothing more is pending: accepting again would block.
  读出结果 再接受 = 读出(应用(传输::接受, {整(对.监听端.号)}));
  EXPECT_EQ(再接受.序号, 传输::暂需等待序号);
  EXPECT_EQ(整数(再接受.值), -1);
}

// With a backlog of 0 the system completes one handshake and drops the
// next connection's first packets, so that connection stays in progress;
// its pending error reads 0 all the while, and 完成连接 must not call it
// connected.
TEST(传输控制协议, 握手未完成时完成连接仍需等待) {
  描述符守卫 监听端(监听本地(0));
  int64_t 端口 = 本地端口(监听端.号);
  描述符守卫 第一个(两步连接(端口));
  读出结果 开始 = 读出(应用(传输::开始连接, {静态串("127.0.0.1"), 整(端口)}));
  // The guard takes the descriptor before the state is asserted, because a failed ASSERT leaves
  // the test at once.
  描述符守卫 第二个(整数(开始.值));
  ASSERT_EQ(开始.序号, 传输::暂需等待序号);
  EXPECT_EQ(成功整数(应用(传输::等待可写, {整(第二个.号), 整(100)})), 0);
  读出结果 完成 = 读出(应用(传输::完成连接, {整(第二个.号)}));
  EXPECT_EQ(完成.序号, 传输::暂需等待序号);
  EXPECT_EQ(整数(完成.值), 第二个.号);
}

TEST(传输控制协议, 连接未监听的端口失败) {
  int64_t 端口;
  {
    // The inner scope ends the listener's life before the connection is tried. Its port was just
    // chosen by the system, so it is unlikely to have another listener.
    描述符守卫 监听端(监听本地());
    端口 = 本地端口(监听端.号);
  }
  读出结果 开始 = 读出(应用(传输::开始连接, {静态串("127.0.0.1"), 整(端口)}));
  // A refusal on loopback may be reported by the first connect call or only later as the socket's
  // pending error. Both paths must end in ECONNREFUSED; the second has to wait for the socket to
  // report an event before 完成连接 can read the error.
  if (开始.序号 == 传输::操作失败序号) {
    EXPECT_EQ(整数(开始.值), -ECONNREFUSED);
    return;
  }
  描述符守卫 客户端(整数(开始.值));
  ASSERT_EQ(开始.序号, 传输::暂需等待序号);
  EXPECT_NE(成功整数(应用(传输::等待可写, {整(客户端.号), 整(1000)})), 0);
  EXPECT_EQ(失败状态(应用(传输::完成连接, {整(客户端.号)})), -ECONNREFUSED);
}

// A failed listen closes the socket it made: the port is taken, so bind
// fails on every attempt.
TEST(传输控制协议, 失败的监听不留下描述符) {
  描述符守卫 监听端(监听本地());
  const int64_t 端口 = 本地端口(监听端.号);
  // Counted after the first listener is open, so that 100 failed attempts must leave the number
  // exactly as it is here.
  const int 之前 = 打开的描述符数();
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(失败状态(应用(传输::监听, {静态串("127.0.0.1"), 整(端口), 整(4)})), -EADDRINUSE);
  EXPECT_EQ(打开的描述符数(), 之前);
}

TEST(传输控制协议, 读取无数据需等待有数据则读出) {
  连接对 对;
  读出结果 空 = 读出(应用(传输::读取, {整(对.服务端.号), 整(64)}));
  EXPECT_EQ(空.序号, 传输::暂需等待序号);
  EXPECT_EQ(种类(空.值), 静态字节串类);
  EXPECT_EQ(串长(空.值), 0u);
  EXPECT_EQ(成功整数(应用(传输::等待可读, {整(对.服务端.号), 整(0)})), 0);

  // Five characters of three UTF-8 bytes each make 15. The read of 6 bytes below then takes
  // exactly two characters and leaves 9 bytes for the next read.
  EXPECT_EQ(成功整数(应用(传输::写入, {整(对.客户端.号), 串("你好，世界")})), 15);
  // The mask may carry other event bits as well, so the readable bit alone is compared.
  EXPECT_EQ(成功整数(应用(传输::等待可读, {整(对.服务端.号), 整(1000)})) & 1, 1);
  EXPECT_EQ(读出文本(应用(传输::读取, {整(对.服务端.号), 整(6)})), "你好");
  EXPECT_EQ(读出文本(应用(传输::读取字节串, {整(对.服务端.号), 整(64)})), "，世界");
  // Asking for zero bytes must give an empty success. A receive that returns 0 otherwise means the
  // end of the stream, and the two must not be confused.
  读出结果 零 = 读出(应用(传输::读取, {整(对.服务端.号), 整(0)}));
  EXPECT_EQ(零.序号, 传输::操作成功序号);
  EXPECT_EQ(串长(零.值), 0u);
}

TEST(传输控制协议, 对端关闭后读取得连接已关闭) {
  连接对 对;
  ASSERT_EQ(成功整数(应用(传输::关闭, {整(对.客户端.号)})), 0);
  // The descriptor is already closed; -1 keeps the guard from closing the same number again, which
  // could by then belong to another file.
  对.客户端.号 = -1;
  EXPECT_EQ(成功整数(应用(传输::等待可读, {整(对.服务端.号), 整(1000)})) & 1, 1);
  锦码值 r = 应用(传输::读取, {整(对.服务端.号), 整(64)});
  EXPECT_EQ(r.标签, 0x3000Du);
  读出结果 字节 = 读出(应用(传输::读取字节串, {整(对.服务端.号), 整(64)}));
  EXPECT_EQ(字节.序号, 传输::连接已关闭序号);
}

TEST(传输控制协议, 字节串读取的空结果在堆中) {
  连接对 对;
  读出结果 空 = 读出(应用(传输::读取字节串, {整(对.服务端.号), 整(64)}));
  EXPECT_EQ(空.序号, 传输::暂需等待序号);
  EXPECT_EQ(种类(空.值), 堆字节串类);
  EXPECT_EQ(串长(空.值), 0u);
}

TEST(传输控制协议, 关闭写入后对端读到连接已关闭仍可回写) {
  连接对 对;
  // This ends one direction: the server reads the end of the stream, while its own three bytes can
  // still travel back.
  EXPECT_EQ(成功整数(应用(传输::关闭写入, {整(对.客户端.号)})), 0);
  EXPECT_EQ(成功整数(应用(传输::等待可读, {整(对.服务端.号), 整(1000)})) & 1, 1);
  EXPECT_EQ(读出(应用(传输::读取, {整(对.服务端.号), 整(8)})).序号, 传输::连接已关闭序号);
  EXPECT_EQ(成功整数(应用(传输::写入, {整(对.服务端.号), 静态串("回")})), 3);
  EXPECT_EQ(成功整数(应用(传输::等待可读, {整(对.客户端.号), 整(1000)})) & 1, 1);
  EXPECT_EQ(读出文本(应用(传输::读取, {整(对.客户端.号), 整(8)})), "回");
}

TEST(传输控制协议, 从末尾写入不发送) {
  连接对 对;
  // A position equal to the length is valid and writes 0 bytes, whereas one beyond it is refused.
  // Position 1 of "abc" leaves 2 bytes, and reading back just "bc" shows that the first call sent
  // nothing.
  EXPECT_EQ(成功整数(应用(传输::从字节序数写入, {整(对.客户端.号), 静态串("abc"), 整(3)})), 0);
  EXPECT_EQ(成功整数(应用(传输::从字节序数写入字节串, {整(对.客户端.号), 静态串("abc"), 整(1)})), 2);
  EXPECT_EQ(成功整数(应用(传输::等待可读, {整(对.服务端.号), 整(1000)})) & 1, 1);
  EXPECT_EQ(读出文本(应用(传输::读取, {整(对.服务端.号), 整(64)})), "bc");
}

// Without reading, the writer fills both socket buffers and is told to
// wait; reading on the other end then lets the loop finish. The text is
// kept in a collector root, since every call may move it.
TEST(传输控制协议, 大于缓冲的写入靠循环完成) {
  连接对 对;
  const uint64_t 总长 = 8u << 20;
  std::string 原文(总长, '\0');
  // The pattern repeats every 23 bytes, which divides no power of two, so losing or repeating a
  // block of such a size would shift the text and fail the final comparison.
  for (uint64_t i = 0; i < 总长; ++i) 原文[i] = static_cast<char>('a' + i % 23);
  测试根(0) = 串(原文);
  uint64_t 已写 = 0, 等待次数 = 0;
  std::string 收到;
  // The bound turns a stalled transfer into a failure instead of an endless loop. At 64 KiB a
  // read, 8 MiB takes at least 128 rounds.
  for (int 轮 = 0; 轮 < 100000 && 收到.size() < 总长; ++轮) {
    if (已写 < 总长) {
      // A write may accept just part of the text, so each round resumes at 已写 and adds what was
      // taken. A result that asks to wait reports 0 bytes and leaves the position alone.
      读出结果 写 = 读出(应用(传输::从字节序数写入, {整(对.客户端.号), 测试根(0), 整(static_cast<int64_t>(已写))}));
      if (写.序号 == 传输::暂需等待序号) {
        ++等待次数;
        EXPECT_EQ(整数(写.值), 0);
      } else {
        ASSERT_EQ(写.序号, 传输::操作成功序号);
        已写 += static_cast<uint64_t>(整数(写.值));
      }
    }
    读出结果 读 = 读出(应用(传输::读取, {整(对.服务端.号), 整(1 << 16)}));
    if (读.序号 == 传输::操作成功序号) 收到 += 文本(读.值);
  }
  测试根(0) = 空值();
  EXPECT_GT(等待次数, 0u);
  EXPECT_EQ(已写, 总长);
  EXPECT_TRUE(收到 == 原文);
}

TEST(传输控制协议, 写满缓冲后写入需等待) {
  连接对 对;
  测试根(0) = 串(std::string(1 << 20, 'x'));
  int 轮 = 0;
  // Nobody reads the other end, so the buffers must fill. Partial writes count as successes, and
  // leaving the loop early keeps 轮 below 1000, which is what the check after it tests.
  for (; 轮 < 1000; ++轮) {
    读出结果 写 = 读出(应用(传输::写入字节串, {整(对.客户端.号), 测试根(0)}));
    if (写.序号 == 传输::暂需等待序号) break;
    ASSERT_EQ(写.序号, 传输::操作成功序号);
  }
  测试根(0) = 空值();
  EXPECT_LT(轮, 1000);
  EXPECT_EQ(成功整数(应用(传输::等待可写, {整(对.客户端.号), 整(0)})), 0);
}

// The default action of the broken-pipe signal ends the process, so this
// test only finishes when no write raised it.
TEST(传输控制协议, 对端关闭后写入得断开管道而无信号) {
  if (!锦码_套接字写入无断管信号)
    GTEST_SKIP() << "Linux built without its fast paths: no MSG_NOSIGNAL, and Linux has no SO_NOSIGPIPE, so a "
                    "write to a closed socket raises SIGPIPE, which only the runtime's ignoring it keeps away";
  // The previous handling is put back before the results are checked, so later tests run with the
  // runtime's own setting.
  auto 原处理 = signal(SIGPIPE, SIG_DFL);
  连接对 对;
  close(对.服务端.号);
  对.服务端.号 = -1;
  int64_t 状态 = 0;
  // The first write after the peer has closed can still succeed, as the kernel accepts the bytes
  // before the peer's reset arrives. The short sleep gives the reset time to come, and the loop
  // stops at the first failure.
  for (int 轮 = 0; 轮 < 200 && 状态 == 0; ++轮) {
    读出结果 写 = 读出(应用(传输::写入, {整(对.客户端.号), 静态串("还在吗")}));
    if (写.序号 == 传输::操作失败序号) 状态 = 整数(写.值);
    usleep(1000);
  }
  signal(SIGPIPE, 原处理);
  EXPECT_EQ(状态, -EPIPE);
  EXPECT_EQ(文本(应用(传输::错误消息, {整(状态)})), strerror(EPIPE));
}

TEST(传输控制协议, 设置无延迟) {
  连接对 对;
  int 值 = 0;
  socklen_t 长 = sizeof 值;
  EXPECT_EQ(成功整数(应用(传输::设置无延迟, {整(对.客户端.号), 爻值(true)})), 0);
  ASSERT_EQ(getsockopt(对.客户端.号, IPPROTO_TCP, TCP_NODELAY, &值, &长), 0);
  // Systems may report an enabled option as a nonzero value other than 1.
  EXPECT_NE(值, 0);
  EXPECT_EQ(成功整数(应用(传输::设置无延迟, {整(对.客户端.号), 爻值(false)})), 0);
  ASSERT_EQ(getsockopt(对.客户端.号, IPPROTO_TCP, TCP_NODELAY, &值, &长), 0);
  EXPECT_EQ(值, 0);
}

TEST(传输控制协议, 关闭两次第二次失败) {
  连接对 对;
  EXPECT_EQ(成功整数(应用(传输::关闭, {整(对.客户端.号)})), 0);
  // Nothing is opened between the two calls, so the number is still unused and the system itself
  // answers EBADF.
  EXPECT_EQ(失败状态(应用(传输::关闭, {整(对.客户端.号)})), -EBADF);
  对.客户端.号 = -1;
}

// Each of these is refused before any system call: the data waiting on the
// server end is still there afterwards.
TEST(传输控制协议, 无效实参得无效参数状态) {
  连接对 对;
  ASSERT_EQ(成功整数(应用(传输::写入, {整(对.客户端.号), 静态串("留")})), 3);
  ASSERT_NE(成功整数(应用(传输::等待可读, {整(对.服务端.号), 整(1000)})), 0);
  // 2^31 is one more than an int can hold; a careless narrowing would make it negative.
  const int64_t 服务端 = 对.服务端.号, 大 = INT64_C(1) << 31;
  struct 例 {
    const char* 名;
    const 锦码值* 函数;  // the module slot: a collection moves the closure it holds
    std::vector<锦码值> 实参;
  };
  // Several values sit just outside a limit or would look valid once narrowed: 2^32 becomes 0 in
  // 32 bits, and the interests 0 and 4 lie on either side of 1 to 3. The host with a zero byte has
  // 11 bytes, but read as a C string it would stop after 9 and name a usable address.
  const 例 表[] = {
      {"读取 负描述符", &传输::读取, {整(-1), 整(8)}},
      {"读取 超大描述符", &传输::读取, {整(大), 整(8)}},
      {"读取 0xFFFFFFFF 字节", &传输::读取, {整(服务端), 整(0xFFFFFFFF)}},
      {"读取 负字节数", &传输::读取, {整(服务端), 整(-1)}},
      {"读取字节串 2^32 字节", &传输::读取字节串, {整(服务端), 整(INT64_C(1) << 32)}},
      {"从字节序数写入 负位置", &传输::从字节序数写入, {整(服务端), 静态串("ab"), 整(-1)}},
      {"从字节序数写入 越过末尾", &传输::从字节序数写入, {整(服务端), 静态串("ab"), 整(3)}},
      {"从字节序数写入字节串 负位置", &传输::从字节序数写入字节串, {整(服务端), 静态串("ab"), 整(-1)}},
      {"写入 负描述符", &传输::写入, {整(-1), 静态串("ab")}},
      {"等待 关注 0", &传输::等待, {整(服务端), 整(0), 整(0)}},
      {"等待 关注 4", &传输::等待, {整(服务端), 整(4), 整(0)}},
      {"等待 超时 -2", &传输::等待, {整(服务端), 整(1), 整(-2)}},
      {"等待 超时 2^31", &传输::等待, {整(服务端), 整(1), 整(大)}},
      {"等待可读 负描述符", &传输::等待可读, {整(-1), 整(0)}},
      {"监听 积压 2^31", &传输::监听, {静态串("127.0.0.1"), 整(0), 整(大)}},
      {"监听 负端口", &传输::监听, {静态串("127.0.0.1"), 整(-1), 整(4)}},
      {"监听 主机含零字节", &传输::监听, {静态串("127.0.0.1\0x", 11), 整(0), 整(4)}},
      {"开始连接 空主机", &传输::开始连接, {静态串(""), 整(80)}},
      {"开始连接 端口 65536", &传输::开始连接, {静态串("127.0.0.1"), 整(65536)}},
      {"完成连接 负描述符", &传输::完成连接, {整(-1)}},
      {"接受 负描述符", &传输::接受, {整(-1)}},
      {"获取本地端口 负描述符", &传输::获取本地端口, {整(-1)}},
      {"设置无延迟 负描述符", &传输::设置无延迟, {整(-1), 爻值(true)}},
      {"关闭写入 负描述符", &传输::关闭写入, {整(-1)}},
      {"关闭 超大描述符", &传输::关闭, {整(大)}},
  };
  for (const 例& e : 表) {
    EXPECT_EQ(失败状态(按表应用(*e.函数, e.实参)), -EINVAL) << e.名;
  }
  EXPECT_EQ(读出文本(应用(传输::读取, {整(服务端), 整(8)})), "留");
}

// A label longer than 63 bytes fails in the resolver before any query is
// sent, so this stays off the network.
TEST(传输控制协议, 解析失败得解析器代码与文字) {
  int64_t 状态 = 失败状态(应用(传输::开始连接, {串(std::string(300, 'a')), 整(80)}));
  // Resolver codes are shifted by -20000 to keep them apart from negated errno values. The range
  // allows 100 on both sides because the codes are negative on some systems and positive on
  // others; adding 20000 restores the code.
  EXPECT_GE(状态, -20100);
  EXPECT_LE(状态, -19900);
  EXPECT_EQ(文本(应用(传输::错误消息, {整(状态)})), gai_strerror(static_cast<int>(状态 + 20000)));
}

TEST(传输控制协议, 错误消息) {
  EXPECT_EQ(文本(应用(传输::错误消息, {整(-EINVAL)})), strerror(EINVAL));
  EXPECT_EQ(文本(应用(传输::错误消息, {整(EINVAL)})), strerror(EINVAL));
  // Neither this value nor -(2^31) below can be negated into a valid errno, the first not even in
  // 64 bits, so both get the text of EINVAL.
  EXPECT_EQ(文本(应用(传输::错误消息, {整(INT64_MIN)})), strerror(EINVAL));
  EXPECT_EQ(文本(应用(传输::错误消息, {整(-(INT64_C(1) << 31))})), strerror(EINVAL));
  EXPECT_EQ(文本(应用(传输::错误消息, {整(EAI_NONAME - 20000)})), gai_strerror(EAI_NONAME));
  EXPECT_EQ(文本(应用(传输::错误消息, {整(EAI_AGAIN - 20000)})), gai_strerror(EAI_AGAIN));
  EXPECT_EQ(种类(应用(传输::错误消息, {整(-EPIPE)})), 堆字节串类);
}

TEST(传输控制协议, 事件掩码) {
  // A mask contains a flag when they share a bit: 13 is 8 + 4 + 1 and contains 4, while 7 lacks 8.
  // Flag 0 shares none and gives false, which a comparison of the masked value with the flag would
  // get wrong.
  struct 例 {
    int64_t 掩码, 标志;
    bool 含;
  } 表[] = {{3, 1, true}, {3, 2, true}, {1, 2, false}, {13, 4, true}, {9, 8, true}, {7, 8, false}, {5, 0, false}};
  for (const 例& e : 表) EXPECT_EQ(真(应用(传输::事件包含, {整(e.掩码), 整(e.标志)})), e.含) << e.掩码 << " " << e.标志;
  EXPECT_TRUE(真(应用(传输::事件可读吗, {整(1)})));
  EXPECT_FALSE(真(应用(传输::事件可写吗, {整(1)})));
  EXPECT_TRUE(真(应用(传输::事件错误吗, {整(6)})));
  EXPECT_TRUE(真(应用(传输::事件挂断吗, {整(8)})));
  EXPECT_FALSE(真(应用(传输::事件挂断吗, {整(7)})));
}

TEST(传输控制协议, 转换操作结果与常量) {
  // The pair is a state and a value: 0, 1 and 2 give success, waiting and closed. For the negative
  // state below, the failure carries the state itself, -20002, and drops the -1 beside it.
  锦码值 成功 = 应用(传输::转换操作结果, {新元组({整(0), 整(7)})});
  EXPECT_EQ(成功.标签, 0x1010Du);
  EXPECT_EQ(整数(字段(成功, 0)), 7);
  锦码值 等 = 应用(传输::转换操作结果, {新元组({整(1), 整(5)})});
  EXPECT_EQ(等.标签, 0x2010Du);
  EXPECT_EQ(整数(字段(等, 0)), 5);
  EXPECT_EQ(应用(传输::转换操作结果, {新元组({整(2), 空值()})}).标签, 0x3000Du);
  锦码值 失败 = 应用(传输::转换操作结果, {新元组({整(-20002), 整(-1)})});
  EXPECT_EQ(失败.标签, 0x4010Du);
  EXPECT_EQ(整数(字段(失败, 0)), -20002);
  // Values made directly by the constructors must bear the same tags as the converted ones, or
  // matching on a result would depend on how it was made.
  EXPECT_EQ(应用(传输::操作成功, {整(1)}).标签, 0x1010Du);
  EXPECT_EQ(应用(传输::暂需等待, {整(1)}).标签, 0x2010Du);
  EXPECT_EQ(应用(传输::操作失败, {整(1)}).标签, 0x4010Du);
  EXPECT_EQ(传输::连接已关闭.标签, 0x3000Du);
  EXPECT_EQ(传输::操作结果.标签, 0x1000Du);
  EXPECT_EQ(传输::传输连接.标签, 0u);
  int64_t 常量[] = {整数(传输::关注可读), 整数(传输::关注可写), 整数(传输::关注可读写), 整数(传输::事件可读),
                    整数(传输::事件可写), 整数(传输::事件错误), 整数(传输::事件挂断)};
  EXPECT_EQ(std::vector<int64_t>(std::begin(常量), std::end(常量)), (std::vector<int64_t>{1, 2, 3, 1, 2, 4, 8}));
}
