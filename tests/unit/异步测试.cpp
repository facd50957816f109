// The cooperative scheduler: queue order, awaiting, dead ends, waits for
// descriptors, and the asynchronous TCP operations on real sockets.
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>

#include <string>
#include <thread>
#include <vector>

#include "传输控制协议测试.h"
#include "标准库/控制/异步.h"
#include "标准库/网络/异步传输控制协议.h"
#include "运行时支持库/服务/引用.h"

namespace 异步 = 标准库::控制::异步;
namespace 异步传输 = 标准库::网络::异步传输控制协议;
using namespace 传输测试;

static 锦码值 整(int64_t n) { return 整数值(n); }

static std::vector<int64_t> 记录;

// Operations (closures of the null value) made from C++.
锦码体(返回捕获体, 实参名(无), 局部名(), 捕获名(值))
  返回(捕获(值));
锦码体结束
锦码体(抛出捕获体, 实参名(无), 局部名(), 捕获名(文字))
  抛出事故(捕获(文字));
锦码体结束
锦码体(记下捕获体, 实参名(无), 局部名(), 捕获名(值))
  记录.push_back(整数(捕获(值)));
  返回(空值());
锦码体结束
// Awaits the task held in the captured reference.
锦码体(等待引用中任务体, 实参名(无), 局部名(), 捕获名(任务引用))
  尾调用(异步::等待, 锦码_读取引用(捕获(任务引用)));
锦码体结束

template <auto 体>
static 锦码值 操作(锦码值 捕获值) {
  return 新闭包<体>(捕获值);
}

static 锦码值 任务状态(锦码值 任务) { return 锦码_读取引用(字段(任务, 0)); }

static uint64_t 列长(锦码值 列) { return 锦码_列长度(列); }
static uint64_t 排队数() {
  锦码值 两列 = 锦码_读取引用(异步::调度队列);
  return 列长(元素(两列, 0)) + 列长(元素(两列, 1));
}
static uint64_t 等待项数() { return 列长(锦码_读取引用(异步::输入输出等待项们)); }

// Every test leaves the shared queue and wait list empty; a failing one
// must not leave work behind for the next.
class 异步测试 : public ::testing::Test {
 protected:
  void SetUp() override { 记录.clear(); }
  void TearDown() override {
    EXPECT_EQ(排队数(), 0u);
    EXPECT_EQ(等待项数(), 0u);
    锦码_写入引用(新元组({罄值(), 罄值()}), 异步::调度队列);
    锦码_写入引用(罄值(), 异步::输入输出等待项们);
    for (int i = 0; i < 8; ++i) 测试根(i) = 空值();
  }
};

// The task types take a parameter: applied to a type, each gives
// constructor 1 holding it, as 列 does; the wait item's type takes none.
TEST_F(异步测试, 带参数的类型应用于类型得其描述) {
  for (const 锦码值* 类型 : {&异步::异步任务状态, &异步::异步任务, &异步::异步步骤}) {
    测试根(0) = 应用(*类型, {整(7)});
    EXPECT_EQ(测试根(0).标签, 0x1010Du);
    EXPECT_EQ(整数(字段(测试根(0), 0)), 7);
  }
  EXPECT_EQ(异步::输入输出等待项.标签, 0x1000Du);
  EXPECT_EQ(异步::输入输出等待项.载荷, 0u);
}

TEST_F(异步测试, 运行得操作的值且任务成功) {
  EXPECT_EQ(整数(应用(异步::运行, {操作<返回捕获体>(整(5))})), 5);
  测试根(0) = 应用(异步::派生, {操作<返回捕获体>(整(5))});
  EXPECT_EQ(测试根(0).标签, 0x1010Du);
  EXPECT_EQ(任务状态(测试根(0)).标签, 0x1000Du);
  EXPECT_FALSE(真(应用(异步::完成了吗, {测试根(0)})));
  EXPECT_EQ(整数(应用(异步::等待, {测试根(0)})), 5);
  锦码值 状态 = 任务状态(测试根(0));
  EXPECT_EQ(状态.标签, 0x3010Du);
  EXPECT_EQ(整数(字段(状态, 0)), 5);
  EXPECT_TRUE(真(应用(异步::完成了吗, {测试根(0)})));
}

TEST_F(异步测试, 等待重新抛出任务的事故) {
  锦码值 任务 = 应用(异步::派生, {操作<抛出捕获体>(静态串("甲"))});
  结局 r = 尝试应用(异步::等待, {任务});
  ASSERT_TRUE(r.抛出);
  EXPECT_EQ(文本(r.值), "甲");
}

TEST_F(异步测试, 先派生的先运行) {
  for (int64_t i = 1; i <= 3; ++i) 应用(异步::派生, {操作<记下捕获体>(整(i))});
  锦码值 最后 = 应用(异步::派生, {操作<记下捕获体>(整(4))});
  应用(异步::等待, {最后});
  EXPECT_EQ(记录, (std::vector<int64_t>{1, 2, 3, 4}));
}

TEST_F(异步测试, 立即完成的任务不必运行) {
  测试根(0) = 应用(异步::立即完成, {整(7)});
  EXPECT_EQ(任务状态(测试根(0)).标签, 0x3010Du);
  EXPECT_TRUE(真(应用(异步::完成了吗, {测试根(0)})));
  EXPECT_EQ(整数(应用(异步::等待, {测试根(0)})), 7);
  测试根(0) = 空值();
}

TEST_F(异步测试, 等待自身的任务得死锁文字) {
  测试根(0) = 锦码_新建引用(空值());
  锦码值 任务 = 应用(异步::派生, {操作<等待引用中任务体>(测试根(0))});
  锦码_写入引用(任务, 测试根(0));
  结局 r = 尝试应用(异步::等待, {锦码_读取引用(测试根(0))});
  ASSERT_TRUE(r.抛出);
  EXPECT_EQ(文本(r.值), "异步任务死锁：正在运行的任务等待自身或形成等待环");
  锦码值 状态 = 任务状态(锦码_读取引用(测试根(0)));
  EXPECT_EQ(构造序号(状态), 异步::失败序号);
  测试根(0) = 空值();
}

TEST_F(异步测试, 从未排队的任务得调度停止文字) {
  锦码值 任务 = 应用(异步::构造异步任务, {锦码_新建引用(异步::任务待运行)});
  结局 r = 尝试应用(异步::等待, {任务});
  ASSERT_TRUE(r.抛出);
  EXPECT_EQ(文本(r.值), "异步调度停止：任务尚未完成，但已无可运行任务");
}

TEST_F(异步测试, 让出运行下一个任务无事可做时立即返回) {
  应用(异步::让出, {空值()});
  应用(异步::派生, {操作<记下捕获体>(整(1))});
  应用(异步::派生, {操作<记下捕获体>(整(2))});
  应用(异步::让出, {空值()});
  EXPECT_EQ(记录, std::vector<int64_t>{1});
  应用(异步::限时让出, {整(-2)});  // something is queued: the same as 让出
  EXPECT_EQ(记录, (std::vector<int64_t>{1, 2}));
}

static double 现在秒() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

TEST_F(异步测试, 限时让出无事可做时等足时限) {
  double 开始 = 现在秒();
  应用(异步::限时让出, {整(50)});
  EXPECT_GE(现在秒() - 开始, 0.045);
  结局 r = 尝试应用(异步::限时让出, {整(-2)});
  ASSERT_TRUE(r.抛出);
  EXPECT_EQ(文本(r.值), "限时输入输出等待失败");
}

// Registered waits are made runnable in the order of the wait list, newest
// registration first, and a ready descriptor's task does not run until
// something runs the queue.
TEST_F(异步测试, 就绪的等待按等待列表次序排队) {
  连接对 对;
  for (int64_t i = 1; i <= 3; ++i)
    应用(异步::注册输入输出等待, {整(对.客户端.号), 传输::关注可写, 操作<记下捕获体>(整(i))});
  应用(异步::注册输入输出等待, {整(对.服务端.号), 传输::关注可读, 操作<记下捕获体>(整(9))});
  应用(异步::限时让出, {整(0)});
  EXPECT_TRUE(记录.empty());
  EXPECT_EQ(排队数(), 3u);
  EXPECT_EQ(等待项数(), 1u);
  for (int i = 0; i < 3; ++i) 应用(异步::让出, {空值()});
  EXPECT_EQ(记录, (std::vector<int64_t>{3, 2, 1}));
  锦码_写入引用(罄值(), 异步::输入输出等待项们);
}

TEST_F(异步测试, 关注项们与事件处理) {
  测试根(0) = 罄值();
  for (int64_t i = 1; i <= 3; ++i) {
    锦码值 等待项 = 应用(异步::构造输入输出等待项, {整(10 + i), 整(i), 操作<记下捕获体>(整(i))});
    测试根(0) = 新缀(等待项, 测试根(0));
  }
  锦码值 对们 = 应用(异步::输入输出关注项们, {测试根(0)});
  std::vector<int64_t> 平铺;
  for (锦码值 列 = 对们; 是缀(列); 列 = 列尾(列)) {
    平铺.push_back(整数(元素(列头(列), 0)));
    平铺.push_back(整数(元素(列头(列), 1)));
  }
  EXPECT_EQ(平铺, (std::vector<int64_t>{13, 3, 12, 2, 11, 1}));

  锦码值 剩下 =
      应用(异步::处理输入输出事件, {测试根(0), 锦码_值转列(std::vector<锦码值>{整(0), 整(2), 整(0)}.data(), 3)});
  ASSERT_EQ(列长(剩下), 2u);
  EXPECT_EQ(整数(字段(列头(剩下), 0)), 13);
  EXPECT_EQ(整数(字段(列头(列尾(剩下)), 0)), 11);
  EXPECT_EQ(排队数(), 1u);
  应用(异步::让出, {空值()});
  EXPECT_EQ(记录, std::vector<int64_t>{2});

  结局 r = 尝试应用(异步::处理输入输出事件, {测试根(0), 锦码_值转列(std::vector<锦码值>{整(1), 整(0)}.data(), 2)});
  ASSERT_TRUE(r.抛出);
  EXPECT_EQ(文本(r.值), "输入输出多路等待返回了错误数量的事件");
  // The ready item met before the mismatch was queued all the same.
  应用(异步::让出, {空值()});
  EXPECT_EQ(记录, (std::vector<int64_t>{2, 3}));
  测试根(0) = 空值();
}

// Makes a megabyte of garbage and yields, round after round, so that
// collections run while tasks are queued and running.
锦码体(产垃圾并让出体, 实参名(无), 局部名(轮), 捕获名(标记, 轮数))
  for (局部(轮) = 整数值(0); 整数(局部(轮)) < 整数(捕获(轮数)); 局部(轮) = 整数值(整数(局部(轮)) + 1)) {
    新堆串(1 << 20);
    记录.push_back(整数(捕获(标记)));
    调用(异步::让出, 空值());
  }
  返回(捕获(标记));
锦码体结束

// 300 MiB of garbage outgrows the heap's first block, so the handles, the
// states and the queue move at least once on the way.
TEST_F(异步测试, 任务在回收之后照常完成) {
  for (int64_t i = 0; i < 3; ++i) 测试根(i) = 应用(异步::派生, {新闭包<产垃圾并让出体>(整(i), 整(100))});
  const uint64_t 原址 = 测试根(0).载荷;
  for (int64_t i = 0; i < 3; ++i) EXPECT_EQ(整数(应用(异步::等待, {测试根(i)})), i);
  EXPECT_NE(测试根(0).载荷, 原址);
  EXPECT_EQ(记录.size(), 300u);
}

// (status, masks) as integers.
static std::vector<int64_t> 多路等待(std::vector<std::pair<int64_t, int64_t>> 对们, int64_t 超时) {
  std::vector<锦码值> 值们;
  for (auto [描述符, 关注] : 对们) 值们.push_back(新元组({整(描述符), 整(关注)}));
  锦码值 回答 = 应用(异步::输入输出多路等待, {锦码_值转列(值们.data(), 值们.size()), 整(超时)});
  std::vector<int64_t> 平铺{整数(元素(回答, 0))};
  for (锦码值 列 = 元素(回答, 1); 是缀(列); 列 = 列尾(列)) 平铺.push_back(整数(列头(列)));
  return 平铺;
}

TEST_F(异步测试, 多路等待每个关注项一个掩码) {
  连接对 对;
  ASSERT_EQ(send(对.客户端.号, "x", 1, 0), 1);
  ASSERT_NE(成功整数(应用(传输::等待可读, {整(对.服务端.号), 整(1000)})), 0);
  int 已关闭 = dup(对.客户端.号);
  close(已关闭);
  EXPECT_EQ(多路等待({{对.服务端.号, 1}, {对.客户端.号, 1}, {对.客户端.号, 2}, {已关闭, 1}}, 0),
            (std::vector<int64_t>{0, 1, 0, 2, 4}));
  EXPECT_EQ(多路等待({{对.服务端.号, 3}}, -1), (std::vector<int64_t>{0, 3}));
  EXPECT_EQ(多路等待({}, 0), std::vector<int64_t>{0});
}

// A bad pair anywhere refuses the whole wait before it starts: without the
// check, the wait without limit on an idle socket would never end.
TEST_F(异步测试, 多路等待先查实参) {
  连接对 对;
  const int64_t 空闲 = 对.客户端.号, 大 = INT64_C(1) << 31;
  std::vector<std::pair<int64_t, int64_t>> 坏对们[] = {
      {{空闲, 1}, {-1, 1}}, {{空闲, 1}, {大, 1}}, {{空闲, 1}, {空闲, 0}}, {{空闲, 1}, {空闲, 4}}};
  for (const auto& 对们 : 坏对们) EXPECT_EQ(多路等待(对们, -1), std::vector<int64_t>{-EINVAL});
  EXPECT_EQ(多路等待({{空闲, 1}}, -2), std::vector<int64_t>{-EINVAL});
  EXPECT_EQ(多路等待({{空闲, 1}}, 大), std::vector<int64_t>{-EINVAL});
}

// ---------------------------------------------------------------------------
// Awaitable operations
// ---------------------------------------------------------------------------
// Asks to wait for the captured descriptor to be readable on its first
// run and finishes with the number of runs on the next.
锦码体(先等后完成体, 实参名(无), 局部名(), 捕获名(描述符, 运行次数))
  锦码_写入引用(整数值(整数(锦码_读取引用(捕获(运行次数))) + 1), 捕获(运行次数));
  if (整数(锦码_读取引用(捕获(运行次数))) == 1) 尾调用多(异步::异步步骤等待输入输出, 捕获(描述符), 传输::关注可读);
  尾调用(异步::异步步骤完成, 锦码_读取引用(捕获(运行次数)));
锦码体结束

TEST_F(异步测试, 可等待操作在描述符就绪后重新运行) {
  连接对 对;
  测试根(0) = 应用(异步::派生可等待, {新闭包<先等后完成体>(整(对.服务端.号), 锦码_新建引用(整(0)))});
  应用(异步::让出, {空值()});
  EXPECT_EQ(构造序号(任务状态(测试根(0))), 异步::运行中序号);
  EXPECT_EQ(等待项数(), 1u);
  ASSERT_EQ(send(对.客户端.号, "x", 1, 0), 1);
  EXPECT_EQ(整数(应用(异步::等待, {测试根(0)})), 2);
  测试根(0) = 空值();
}

TEST_F(异步测试, 可等待操作返回非步骤时任务失败) {
  锦码值 任务 = 应用(异步::派生可等待, {操作<返回捕获体>(整(3))});
  结局 r = 尝试应用(异步::等待, {任务});
  ASSERT_TRUE(r.抛出);
  EXPECT_EQ(文本(r.值), "可等待的操作返回的不是异步步骤");
}

// ---------------------------------------------------------------------------
// Asynchronous TCP
// ---------------------------------------------------------------------------
static 锦码值 等待任务(锦码值 任务) { return 应用(异步::等待, {任务}); }

// Runs the scheduler in waits of at most 50 ms until the task has finished
// or ten seconds have passed; whether it finished.
static bool 限时驱动到完成(锦码值 任务) {
  测试根(7) = 任务;
  for (int 轮 = 0; 轮 < 200 && !真(应用(异步::完成了吗, {测试根(7)})); ++轮) 应用(异步::限时让出, {整(50)});
  bool 完成 = 真(应用(异步::完成了吗, {测试根(7)}));
  测试根(7) = 空值();
  return 完成;
}

TEST_F(异步测试, 异步连接与接受) {
  描述符守卫 监听端(监听本地());
  测试根(0) = 应用(异步传输::异步接受, {整(监听端.号)});
  测试根(1) = 应用(异步传输::异步开始连接, {静态串("127.0.0.1"), 整(本地端口(监听端.号))});
  描述符守卫 客户端(成功整数(等待任务(测试根(1))));
  描述符守卫 服务端(成功整数(等待任务(测试根(0))));
  EXPECT_TRUE(非阻塞且执行时关闭(客户端.号));
  EXPECT_EQ(成功整数(应用(传输::写入, {整(客户端.号), 静态串("连")})), 3);
  EXPECT_EQ(成功整数(应用(传输::等待可读, {整(服务端.号), 整(1000)})) & 1, 1);
  EXPECT_EQ(读出文本(应用(传输::读取, {整(服务端.号), 整(8)})), "连");
  测试根(0) = 测试根(1) = 空值();
}

// The second connection to a listener with backlog 0 stays in progress, so
// the connecting task has to wait for it; accepting the first lets it in.
TEST_F(异步测试, 异步连接在握手未完成时等待) {
  描述符守卫 监听端(监听本地(0));
  int64_t 端口 = 本地端口(监听端.号);
  描述符守卫 第一个(两步连接(端口));
  测试根(0) = 应用(异步传输::异步开始连接, {静态串("127.0.0.1"), 整(端口)});
  应用(异步::让出, {空值()});
  EXPECT_EQ(等待项数(), 1u);
  描述符守卫 已接受(接受一个(监听端.号));
  ASSERT_TRUE(限时驱动到完成(测试根(0)));
  读出结果 结果 = 读出(等待任务(测试根(0)));
  描述符守卫 第二个(整数(结果.值));
  EXPECT_EQ(结果.序号, 传输::操作成功序号);
  测试根(0) = 空值();
}

TEST_F(异步测试, 异步读取等数据到来) {
  连接对 对;
  测试根(0) = 应用(异步传输::异步读取, {整(对.服务端.号), 整(64)});
  应用(异步::让出, {空值()});
  EXPECT_EQ(等待项数(), 1u);
  EXPECT_FALSE(真(应用(异步::完成了吗, {测试根(0)})));
  ASSERT_EQ(send(对.客户端.号, "迟到", 6, 0), 6);
  EXPECT_EQ(读出文本(等待任务(测试根(0))), "迟到");
  测试根(0) = 应用(异步传输::异步读取字节串, {整(对.服务端.号), 整(64)});
  close(对.客户端.号);
  对.客户端.号 = -1;
  EXPECT_EQ(等待任务(测试根(0)).标签, 0x3000Du);
  测试根(0) = 空值();
}

TEST_F(异步测试, 一次轮询服务两个读任务) {
  连接对 甲, 乙;
  测试根(0) = 应用(异步传输::异步读取, {整(甲.服务端.号), 整(64)});
  测试根(1) = 应用(异步传输::异步读取, {整(乙.服务端.号), 整(64)});
  应用(异步::让出, {空值()});
  应用(异步::让出, {空值()});
  ASSERT_EQ(等待项数(), 2u);
  ASSERT_EQ(send(甲.客户端.号, "甲", 3, 0), 3);
  ASSERT_EQ(send(乙.客户端.号, "乙", 3, 0), 3);
  ASSERT_NE(成功整数(应用(传输::等待可读, {整(甲.服务端.号), 整(1000)})), 0);
  ASSERT_NE(成功整数(应用(传输::等待可读, {整(乙.服务端.号), 整(1000)})), 0);
  EXPECT_TRUE(真(应用(异步::推进输入输出, {空值()})));
  EXPECT_EQ(等待项数(), 0u);
  EXPECT_EQ(排队数(), 2u);
  EXPECT_EQ(读出文本(等待任务(测试根(0))), "甲");
  EXPECT_EQ(读出文本(等待任务(测试根(1))), "乙");
  测试根(0) = 测试根(1) = 空值();
}

// A task writes a text larger than both socket buffers, looping over
// partial writes and waiting when told to. The peer reads on a thread of
// its own: a reading task could not help here, since a task awaiting on
// the writer's stack cannot return to its own loop before the writer is
// done.
锦码体(写完体, 实参名(无), 局部名(写到), 捕获名(描述符, 文本))
  局部(写到) = 整数值(0);
  while (static_cast<uint64_t>(整数(局部(写到))) < 串长(捕获(文本))) {
    调用多(异步传输::异步从字节序数写入, 捕获(描述符), 捕获(文本), 局部(写到));
    调用(异步::等待, 结果());
    if (构造序号(结果()) != 传输::操作成功序号) 返回(结果());
    局部(写到) = 整数值(整数(局部(写到)) + 整数(字段(结果(), 0)));
  }
  返回(局部(写到));
锦码体结束

// Reads until 总长 bytes or the end of the connection, for at most ten
// seconds; the bytes read.
static std::string 限时读完(int 描述符, size_t 总长) {
  std::string 收到;
  char 块[1 << 16];
  for (int 轮 = 0; 轮 < 100000 && 收到.size() < 总长; ++轮) {
    pollfd 项{描述符, POLLIN, 0};
    if (poll(&项, 1, 10000) != 1) break;
    ssize_t k = recv(描述符, 块, sizeof 块, 0);
    if (k == 0 || (k < 0 && errno != EAGAIN)) break;
    if (k > 0) 收到.append(块, static_cast<size_t>(k));
  }
  return 收到;
}

TEST_F(异步测试, 大于缓冲的异步写入靠循环完成) {
  连接对 对;
  const size_t 总长 = 8u << 20;
  std::string 原文(总长, '\0');
  for (size_t i = 0; i < 总长; ++i) 原文[i] = static_cast<char>('a' + i % 19);
  std::string 收到;
  // Closing its end when it stops makes a writer that is still waiting fail
  // instead of waiting for good.
  std::thread 读者([&] {
    收到 = 限时读完(对.服务端.号, 总长);
    close(对.服务端.号);
  });
  锦码值 写 = 应用(异步::运行, {新闭包<写完体>(整(对.客户端.号), 串(原文))});
  读者.join();
  对.服务端.号 = -1;
  EXPECT_EQ(整数(写), static_cast<int64_t>(总长));
  EXPECT_TRUE(收到 == 原文);
}

TEST_F(异步测试, 操作结果转异步步骤) {
  锦码值 等 = 应用(异步传输::操作结果转异步步骤, {整(5), 整(2), 应用(传输::暂需等待, {整(0)})});
  EXPECT_EQ(等.标签, 0x2020Du);
  EXPECT_EQ(整数(字段(等, 0)), 5);
  EXPECT_EQ(整数(字段(等, 1)), 2);
  测试根(0) = 应用(传输::操作失败, {整(-EPIPE)});
  锦码值 完 = 应用(异步传输::操作结果转异步步骤, {整(5), 整(2), 测试根(0)});
  EXPECT_EQ(完.标签, 0x1010Du);
  EXPECT_EQ(字段(完, 0).标签, 0x4010Du);
  EXPECT_NE(字段(完, 0).载荷, 测试根(0).载荷);
  EXPECT_EQ(整数(字段(字段(完, 0), 0)), -EPIPE);
  锦码值 关 = 应用(异步传输::操作结果转异步步骤, {整(5), 整(2), 传输::连接已关闭});
  EXPECT_EQ(字段(关, 0).标签, 0x3000Du);
  EXPECT_EQ(异步传输::尚未开始连接.标签, 0x1000Du);
  EXPECT_EQ(应用(异步传输::正在建立连接, {整(3)}).标签, 0x2010Du);
  测试根(0) = 空值();
}
