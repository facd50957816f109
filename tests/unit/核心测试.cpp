// The runtime core: calls, the collector, exceptions, continuations, the
// printer and start-up.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "测试环境.h"
#include "运行时支持库/核心/堆内部.h"
#include "运行时支持库/核心/调度内部.h"
#include "标准库/语言核心/异常.h"
#include "标准库/语言核心/续延.h"
#include "运行时支持库/核心/启动.h"
#include "运行时支持库/核心/异常.h"

namespace 异常 = 标准库::语言核心::异常;
namespace 续延 = 标准库::语言核心::续延;

namespace {

uint64_t 堆块槽数() { return static_cast<uint64_t>(锦码_当前堆结束 - 当前堆); }

// In a child process started afresh with the given settings, runs 检查 and
// reports its verdict through the exit status.
template <typename 检查函数>
void 在新进程中(std::initializer_list<std::pair<const char*, const char*>> 环境, 检查函数 检查) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (auto [名, 值] : 环境) setenv(名, 值, 1);
  EXPECT_EXIT(
      {
        测试根(0);  // registers the roots before the check allocates
        exit(检查() ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
  for (auto [名, 值] : 环境) unsetenv(名);
}

// ---------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------
锦码值* 最高帧;
锦码值* 最低帧;

void 记下帧(锦码值* 帧);

// n ↦ 0 by a tail call per step.
锦码体(倒数体, 实参名(剩余), 局部名())
  记下帧(帧.槽);
  if (整数(实参(剩余)) == 0) 返回(整数值(0));
  尾调用(本闭包(), 整数值(整数(实参(剩余)) - 1));
锦码体结束

TEST(调用, 百万次尾调用不增长栈) {
  最高帧 = 锦码_栈开始;
  最低帧 = 锦码_栈结束;
  锦码值 r = 应用(新闭包<倒数体>(), {整数值(回收压力下缩小(1000000, 20000))});
  EXPECT_EQ(整数(r), 0);
  EXPECT_EQ(最高帧, 最低帧);
}

// Two-argument functions that count 剩余 down into 累积 by a tail call of
// both arguments per step, calling themselves through 测试根(1): one a body
// of two arguments, which the call enters at once; one made of two
// one-argument closures, and one a three-argument body given its first
// argument, which the call applies one at a time.
void 记下帧(锦码值* 帧) {
  if (帧 > 最高帧) 最高帧 = 帧;
  if (帧 < 最低帧) 最低帧 = 帧;
}

锦码体(两参倒数体, 实参名(剩余, 累积), 局部名())
  记下帧(帧.槽);
  if (整数(实参(剩余)) == 0) 返回(实参(累积));
  尾调用多(测试根(1), 整数值(整数(实参(剩余)) - 1), 整数值(整数(实参(累积)) + 1));
锦码体结束

锦码体(收累积体, 实参名(累积), 局部名(), 捕获名(剩余))
  记下帧(帧.槽);
  if (整数(捕获(剩余)) == 0) 返回(实参(累积));
  尾调用多(测试根(1), 整数值(整数(捕获(剩余)) - 1), 整数值(整数(实参(累积)) + 1));
锦码体结束

锦码体(收剩余体, 实参名(剩余), 局部名())
  返回(新闭包<收累积体>(实参(剩余)));
锦码体结束

锦码体(三参倒数体, 实参名(步长, 剩余, 累积), 局部名())
  记下帧(帧.槽);
  if (整数(实参(剩余)) == 0) 返回(实参(累积));
  尾调用多(测试根(1), 整数值(整数(实参(剩余)) - 整数(实参(步长))), 整数值(整数(实参(累积)) + 1));
锦码体结束

TEST(调用, 百万次两参尾调用不增长栈) {
  const std::pair<const char*, 锦码值 (*)()> 例[] = {
      {"一次进入", [] { return 新函数<两参倒数体>(); }},
      {"逐个应用", [] { return 新闭包<收剩余体>(); }},
      {"部分应用", [] { return 应用(新函数<三参倒数体>(), {整数值(1)}); }},
  };
  const int64_t 步数 = 回收压力下缩小(1000000, 20000);
  for (auto [名, 造函数] : 例) {
    测试根(1) = 造函数();
    最高帧 = 锦码_栈开始;
    最低帧 = 锦码_栈结束;
    EXPECT_EQ(整数(应用(测试根(1), {整数值(步数), 整数值(5)})), 步数 + 5) << 名;
    EXPECT_EQ(最高帧, 最低帧) << 名;
  }
}

// Bodies called by their names, with no function value: a count down by a
// tail call of itself per step, a call whose callee collects first, and a
// one-argument body whose 本闭包() is then its own static closure.
锦码体(以名倒数体, 实参名(剩余, 累积), 局部名())
  记下帧(帧.槽);
  if (整数(实参(剩余)) == 0) 返回(实参(累积));
  尾调用体(以名倒数体, 整数值(整数(实参(剩余)) - 1), 整数值(整数(实参(累积)) + 1));
锦码体结束

锦码体(相减体, 实参名(被减数, 减数), 局部名())
  返回(整数值(整数(实参(被减数)) - 整数(实参(减数))));
锦码体结束

锦码体(回收中以名调用体, 实参名(文), 局部名(保留))
  局部(保留) = 新元组({实参(文)});
  锦码_下次调用时回收();
  调用体(相减体, 整数值(7), 整数值(2));
  返回(新元组({局部(保留), 结果()}));
锦码体结束

锦码体(交出本闭包体, 实参名(无), 局部名())
  返回(本闭包());
锦码体结束

锦码体(以名取本闭包体, 实参名(无), 局部名())
  调用体(交出本闭包体, 空值());
  尾调用(结果(), 空值());
锦码体结束

TEST(调用, 以名调用的体) {
  最高帧 = 锦码_栈开始;
  最低帧 = 锦码_栈结束;
  EXPECT_EQ(整数(应用(新函数<以名倒数体>(), {整数值(1000000), 整数值(5)})), 1000005);
  EXPECT_EQ(最高帧, 最低帧);

  uint64_t 回收前 = 锦码_垃圾回收次数();
  锦码值 r = 应用(新闭包<回收中以名调用体>(), {串("留下")});
  EXPECT_GT(锦码_垃圾回收次数(), 回收前);
  EXPECT_EQ(文本(元素(元素(r, 0), 0)), "留下");
  EXPECT_EQ(整数(元素(r, 1)), 5);

  锦码值 本闭包值 = 应用(新闭包<以名取本闭包体>(), {空值()});
  EXPECT_EQ(闭包代码(本闭包值), 闭包代码(新闭包<交出本闭包体>()));
}

// One call site of two arguments meeting functions of every kind in turn:
// it must follow each, never the one it saw before. (The one-at-a-time
// closure is the countdown above: seven steps counted onto three.)
锦码体(二参减体, 实参名(甲, 乙), 局部名())
  返回(整数值(整数(实参(甲)) - 整数(实参(乙))));
锦码体结束

锦码体(二参乘体, 实参名(甲, 乙), 局部名())
  返回(整数值(整数(实参(甲)) * 整数(实参(乙))));
锦码体结束

锦码体(三参和体, 实参名(甲, 乙, 丙), 局部名())
  返回(整数值(整数(实参(甲)) + 整数(实参(乙)) + 整数(实参(丙))));
锦码体结束

锦码体(以二参调用体, 实参名(函数, 甲, 乙), 局部名())
  调用多(实参(函数), 实参(甲), 实参(乙));
  返回(结果());
锦码体结束

TEST(调用, 同一调用处依次遇到各种函数) {
  const std::pair<const char*, int64_t> 例[] = {
      {"二参减", 4}, {"二参乘", 21}, {"部分应用", 110}, {"二参减", 4}, {"逐个应用", 10}, {"二参乘", 21},
  };
  测试根(2) = 新函数<以二参调用体>();
  for (auto [名, 预期] : 例) {
    std::string 例名 = 名;
    if (例名 == "二参减") 测试根(1) = 新函数<二参减体>();
    if (例名 == "二参乘") 测试根(1) = 新函数<二参乘体>();
    if (例名 == "部分应用") 测试根(1) = 应用(新函数<三参和体>(), {整数值(100)});
    if (例名 == "逐个应用") 测试根(1) = 新闭包<收剩余体>();
    EXPECT_EQ(整数(应用(测试根(2), {测试根(1), 整数值(7), 整数值(3)})), 预期) << 名;
  }
}

// n ↦ 0 by a tail call per step from a body whose local's address escapes,
// so that the compiler may not turn the jump to the next body into a tail
// call of its own: the native stack still stays bounded. A build whose
// entries are checked to jump has no such body: the check stops its link
// (tail_jump_check_finds_a_call shows it does).
#ifndef QELUN_TAIL_JUMPS_CHECKED
uintptr_t 最高原生地址, 最低原生地址;
[[gnu::noinline]] void 记下原生地址(const volatile int64_t* 处) {
  auto 址 = reinterpret_cast<uintptr_t>(处);
  if (址 > 最高原生地址) 最高原生地址 = 址;
  if (址 < 最低原生地址) 最低原生地址 = 址;
}

锦码体(露址倒数体, 实参名(剩余), 局部名())
  volatile int64_t 副本 = 整数(实参(剩余));
  记下原生地址(&副本);
  if (副本 == 0) 返回(整数值(0));
  尾调用(本闭包(), 整数值(副本 - 1));
锦码体结束

TEST(调用, 不成尾调用的本地跳转不使原生栈无界增长) {
  最高原生地址 = 0;
  最低原生地址 = UINTPTR_MAX;
  EXPECT_EQ(整数(应用(新闭包<露址倒数体>(), {整数值(回收压力下缩小(1000000, 20000))})), 0);
  EXPECT_LT(最高原生地址 - 最低原生地址, uintptr_t{1} << 20);
}
#endif

// n ↦ n by a non-tail call per step.
锦码体(递归计数体, 实参名(剩余), 局部名())
  if (整数(实参(剩余)) == 0) 返回(整数值(0));
  调用(本闭包(), 整数值(整数(实参(剩余)) - 1));
  返回(整数值(整数(结果()) + 1));
锦码体结束

TEST(调用, 非尾递归返回各层结果) {
  const int64_t 层数 = 回收压力下缩小(100000, 2000);
  EXPECT_EQ(整数(应用(新闭包<递归计数体>(), {整数值(层数)})), 层数);
}

TEST(调用, 深递归以栈溢出消息结束) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("QL_GC_INITIAL_STACK_SIZE_MB", "1", 1);
  回收压力下放宽间隔();
  EXPECT_EXIT(应用(新闭包<递归计数体>(), {整数值(INT64_MAX)}), testing::ExitedWithCode(1),
              "锦码栈已溢出，请增大栈空间后重试\n");
  unsetenv("QL_GC_INITIAL_STACK_SIZE_MB");
  unsetenv("QL_GC_STRESS_INTERVAL_SLOTS");
}

TEST(调用, 不认识的调用序数打印序数并中止) {
  锦码值* 帧 = 锦码_栈开始 + 64;
  帧[序数槽] = 整数值(9);
  EXPECT_DEATH(锦码_运行调度循环({锦码_进入<递归计数体>, 帧}), "不认识的调用序数\n整数：9");
}

TEST(调用, 调用非闭包值中止) { EXPECT_DEATH(应用(整数值(7), {空值()}), "试图调用的值不是闭包\n整数：7"); }

// Direct entries registered in any order, one of them twice and one after a
// search, are each found with their own arity and with no other; an entry
// registered more times than the table has room for takes one place.
template <int 号>
跳转 假入口(锦码值* 帧) {
  return {nullptr, 帧 + 号};
}

TEST(调用, 直接入口按柯里入口和元数查找) {
  const 函数体 柯里[] = {假入口<0>, 假入口<1>, 假入口<2>, 假入口<3>};
  const 函数体 直接[] = {假入口<10>, 假入口<11>, 假入口<12>, 假入口<13>};
  锦码_登记直接入口(柯里[2], 直接[2], 3);
  锦码_登记直接入口(柯里[0], 直接[0], 2);
  锦码_登记直接入口(柯里[2], 直接[2], 3);
  EXPECT_EQ(锦码_查找直接入口(柯里[0], 2), 直接[0]);
  锦码_登记直接入口(柯里[1], 直接[1], 4);
  for (int i = 0; i < 3000; ++i) 锦码_登记直接入口(柯里[3], 直接[3], 5);
  const struct {
    int 序;
    int 元数;
    函数体 应得;
  } 例[] = {
      {0, 2, 直接[0]}, {0, 3, nullptr}, {1, 4, 直接[1]}, {2, 3, 直接[2]}, {2, 2, nullptr}, {3, 5, 直接[3]},
  };
  for (const auto& e : 例) EXPECT_EQ(锦码_查找直接入口(柯里[e.序], e.元数), e.应得) << e.序 << " " << e.元数;
  EXPECT_EQ(锦码_查找直接入口(假入口<4>, 2), nullptr);
}

// ---------------------------------------------------------------------------
// The collector
// ---------------------------------------------------------------------------
TEST(垃圾回收, 两个引用在回收后仍指向同一对象) {
  锦码值 共享 = 新元组({整数值(1)});
  测试根(0) = 新元组({共享, 共享});
  锦码_强制垃圾回收();
  锦码值 对 = 测试根(0);
  EXPECT_EQ(元素(对, 0).载荷, 元素(对, 1).载荷);
  元素(元素(对, 0), 0) = 整数值(42);
  EXPECT_EQ(整数(元素(元素(对, 1), 0)), 42);
  EXPECT_GE(槽址(对), 当前堆);
  EXPECT_LT(槽址(对), 锦码_当前堆结束);
  测试根(0) = 空值();
}

TEST(垃圾回收, 静态值与无内容对象不被移动) {
  static const char 字面量[] = "静态";
  测试根(0) = 新元组({静态串(字面量), 元组引用(nullptr, 0), 罄值(), 整数值(5)});
  锦码_强制垃圾回收();
  锦码值 t = 测试根(0);
  EXPECT_EQ(串字节(元素(t, 0)), 字面量);
  EXPECT_EQ(元素(t, 1).载荷, 0u);
  EXPECT_EQ(元素(t, 2).标签, 罄值().标签);
  EXPECT_EQ(整数(元素(t, 3)), 5);
  测试根(0) = 空值();
}

// The live slots a collection finds with 测试根(0) holding 值.
uint64_t 存活槽数(锦码值 值) {
  测试根(0) = 值;
  锦码_强制垃圾回收();
  测试根(0) = 空值();
  // 强制回收 allocated its closure and argument tuple before the call.
  return static_cast<uint64_t>(锦码_当前分配指针 - 当前堆);
}

TEST(垃圾回收, 字节串按长度复制) {
  uint64_t 基数 = 存活槽数(空值());
  EXPECT_EQ(存活槽数(新堆串("0123456789abcdef", 16)) - 基数, 3u);
  EXPECT_EQ(存活槽数(新堆串("0123456789abcde", 15)) - 基数, 2u);
  EXPECT_EQ(存活槽数(新堆串("", 0)) - 基数, 2u);
  锦码值 s = 新堆串("回收后内容不变", sizeof "回收后内容不变" - 1);
  测试根(1) = s;
  锦码_强制垃圾回收();
  EXPECT_EQ(文本(测试根(1)), "回收后内容不变");
  测试根(1) = 空值();
}

TEST(垃圾回收, 存活过半后下次回收扩展堆) {
  在新进程中({{"QL_GC_INITIAL_HEAP_SIZE_MB", "1"}}, [] {
    uint64_t 初始 = 堆块槽数();
    测试根(0) = 元组引用(分配槽位(初始 / 2), 初始 / 2);
    锦码_强制垃圾回收();
    bool 未扩展 = 堆块槽数() == 初始;
    锦码_强制垃圾回收();
    return 初始 == 65536 && 未扩展 && 堆块槽数() == 2 * 初始;
  });
}

TEST(垃圾回收, 最大堆等于初始堆时不扩展) {
  在新进程中({{"QL_GC_INITIAL_HEAP_SIZE_MB", "1"}, {"QL_GC_MAX_HEAP_SIZE_MB", "1"}}, [] {
    uint64_t 初始 = 堆块槽数();
    测试根(0) = 元组引用(分配槽位(初始 / 2), 初始 / 2);
    锦码_强制垃圾回收();
    锦码_强制垃圾回收();
    锦码_强制垃圾回收();
    return 堆块槽数() == 初始;
  });
}

TEST(垃圾回收, 调试标记下每次回收打印一行) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("QL_GC_DEBUG_FLAG", "1", 1);
  EXPECT_EXIT(
      {
        锦码_强制垃圾回收();
        锦码_强制垃圾回收();
        exit(0);
      },
      testing::ExitedWithCode(0),
      "^第 1 次垃圾回收，当前堆偏移 [0-9]+。垃圾回收完成：[0-9]+ 个存活槽位，原共 [0-9]+ "
      "个槽位（每槽十六字节）。新堆 0x[0-9a-f]+ 至 0x[0-9a-f]+，大小 16777216；旧堆 0x[0-9a-f]+ 至 "
      "0x[0-9a-f]+，大小 16777216。\n第 2 次垃圾回收");
  unsetenv("QL_GC_DEBUG_FLAG");
}

TEST(垃圾回收, 调试标记只认一) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* 值 : {"10", "true", ""}) {
    setenv("QL_GC_DEBUG_FLAG", 值, 1);
    EXPECT_EXIT(exit(垃圾回收调试标记 ? 3 : 0), testing::ExitedWithCode(0), "") << 值;
  }
  unsetenv("QL_GC_DEBUG_FLAG");
}

// A result larger than the whole first block: the block grows in place,
// and the string survives the next collection whole.
TEST(垃圾回收, 超过整个初始堆的结果不被截断) {
  在新进程中({{"QL_GC_INITIAL_HEAP_SIZE_MB", "1"}}, [] {
    const uint64_t n = 8u << 20;
    锦码值 s = 新堆串(n);
    for (uint64_t i = 0; i < n; ++i) 串字节(s)[i] = static_cast<char>('a' + i % 26);
    测试根(0) = s;
    锦码_强制垃圾回收();
    s = 测试根(0);
    for (uint64_t i = 0; i < n; ++i)
      if (串字节(s)[i] != static_cast<char>('a' + i % 26)) return false;
    return 串长(s) == n && 串字节(s)[n] == '\0';
  });
}

TEST(垃圾回收, 超过最大堆的结果以堆耗尽消息结束) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("QL_GC_INITIAL_HEAP_SIZE_MB", "1", 1);
  setenv("QL_GC_MAX_HEAP_SIZE_MB", "1", 1);
  EXPECT_EXIT(新堆串(8u << 20), testing::ExitedWithCode(1),
              "堆空间已经用尽(.|\n)*主堆空间已经用尽；请降低垃圾回收阈值，使回收更早发生\n");
  unsetenv("QL_GC_INITIAL_HEAP_SIZE_MB");
  unsetenv("QL_GC_MAX_HEAP_SIZE_MB");
}

锦码体(无事体, 实参名(无), 局部名())
  返回(空值());
锦码体结束

// Allocates an 8-slot tuple and makes a call, over and over, until 回收次数
// more collections have run; with 攒下 each tuple joins a list in the frame,
// so the live data creeps up by 10 slots a call.
锦码体(分配直到回收体, 实参名(无), 局部名(截止, 列, 函数), 捕获名(攒下, 回收次数))
  局部(截止) = 整数值(static_cast<int64_t>(锦码_垃圾回收次数()) + 整数(捕获(回收次数)));
  局部(列) = 罄值();
  局部(函数) = 新闭包<无事体>();
  while (static_cast<int64_t>(锦码_垃圾回收次数()) < 整数(局部(截止))) {
    if (真(捕获(攒下)))
      局部(列) = 新缀(元组引用(分配槽位(8), 8), 局部(列));
    else
      分配槽位(8);
    调用(局部(函数), 空值());
  }
  返回(空值());
锦码体结束

void 分配直到回收(bool 攒下, int64_t 回收次数) { 应用(新闭包<分配直到回收体>(爻值(攒下), 整数值(回收次数)), {空值()}); }

// Live data that creeps up to the maximum heap stops the run with the
// heap-exhausted report at the first collection that leaves almost no room,
// instead of collecting at every call. The alarm only guards against a hang.
TEST(垃圾回收, 存活数据涨到最大堆时以堆耗尽消息结束) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("QL_GC_INITIAL_HEAP_SIZE_MB", "16", 1);
  setenv("QL_GC_MAX_HEAP_SIZE_MB", "64", 1);
  回收压力下放宽间隔();
  EXPECT_EXIT(
      {
        alarm(120);
        分配直到回收(true, INT32_MAX);
        exit(0);
      },
      testing::ExitedWithCode(1),
      "锦码最大堆已设为 64\\.00 MB\n"
      "垃圾回收后主堆仍有 (5[6-9]|6[0-4])\\.[0-9]+ MB 存活，距下次回收只余 [0-1]\\.[0-9]+ MB，回收已腾不出空间\n"
      "\\[运行时栈\\] 堆空间已经用尽.*\n.*\n.*\n"
      "主堆已达最大堆大小 64\\.00 MB；设置 QL_GC_MAX_HEAP_SIZE_MB 可以调高\n"
      "主堆空间已经用尽；请降低垃圾回收阈值，使回收更早发生\n$");
  unsetenv("QL_GC_INITIAL_HEAP_SIZE_MB");
  unsetenv("QL_GC_MAX_HEAP_SIZE_MB");
  unsetenv("QL_GC_STRESS_INTERVAL_SLOTS");
}

// At the maximum heap, a program whose live data leaves more than 1/32 of
// the block before the next collection goes on collecting as before; one
// that leaves less stops at its next collection.
TEST(垃圾回收, 最大堆下余地够用时照常回收) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("QL_GC_INITIAL_HEAP_SIZE_MB", "64", 1);
  setenv("QL_GC_MAX_HEAP_SIZE_MB", "64", 1);
  for (auto [存活百分比, 照常] : {std::pair{50, true}, {85, true}, {88, false}}) {
    EXPECT_EXIT(
        {
          alarm(120);
          测试根(0);
          uint64_t 已用 = static_cast<uint64_t>(锦码_当前分配指针 - 当前堆);
          uint64_t 存活槽数 = 堆块槽数() * static_cast<uint64_t>(存活百分比) / 100 - 已用;
          测试根(0) = 元组引用(分配槽位(存活槽数), 存活槽数);
          分配直到回收(false, 20);
          exit(0);
        },
        testing::ExitedWithCode(照常 ? 0 : 1),
        照常 ? "^锦码初始堆已设为 64\\.00 MB\n锦码最大堆已设为 64\\.00 MB\n$" : "回收已腾不出空间")
        << 存活百分比 << " %";
  }
  unsetenv("QL_GC_INITIAL_HEAP_SIZE_MB");
  unsetenv("QL_GC_MAX_HEAP_SIZE_MB");
}

// The ways a program allocates, each making 槽数 slots (at least 2) in one
// go: slots of a size the compiler knows, of any size, and a heap string,
// which is laid out in place and then sealed.
void 分配定长槽位(uint64_t 槽数) {
  for (uint64_t i = 0; i < 槽数; ++i) 分配槽位(1);
}
void 分配任意槽位(uint64_t 槽数) { 分配槽位(槽数); }
void 分配堆串(uint64_t 槽数) { 新堆串((槽数 - 1) * 槽字节 - 1); }
// A switch, not a table of functions: the checked build's entries allow no
// call through a pointer.
void 按方式分配(int64_t 方式序, uint64_t 槽数) {
  switch (方式序) {
    case 0:
      return 分配定长槽位(槽数);
    case 1:
      return 分配任意槽位(槽数);
    default:
      return 分配堆串(槽数);
  }
}

uint64_t 距阈值槽数() { return static_cast<uint64_t>(锦码内部::锦码_当前堆垃圾回收阈值 - 锦码_当前分配指针); }

// The collections each call of 越过阈值体 ran, in order.
std::array<uint64_t, 3> 每次调用的回收数;

// With the allocation pointer 8 slots short of the threshold, calls, then
// allocates up to the threshold and calls, then past it and calls, with the
// way 方式序 names. Nothing else allocates in between.
锦码体(越过阈值体, 实参名(方式序), 局部名(函数, 步))
  局部(函数) = 新闭包<无事体>();
  分配任意槽位(距阈值槽数() - 8);
  for (局部(步) = 整数值(0); 整数(局部(步)) < 3; 局部(步) = 整数值(整数(局部(步)) + 1)) {
    if (整数(局部(步)) == 1) 按方式分配(整数(实参(方式序)), 距阈值槽数());
    if (整数(局部(步)) == 2) 按方式分配(整数(实参(方式序)), 2);
    每次调用的回收数[整数(局部(步))] = 锦码_垃圾回收次数();
    调用(局部(函数), 空值());
    每次调用的回收数[整数(局部(步))] = 锦码_垃圾回收次数() - 每次调用的回收数[整数(局部(步))];
  }
  返回(空值());
锦码体结束

// The call after an allocation that ends at the threshold does not collect,
// and the call after one that passes it does, however the slots were made;
// a string past the block's end, which grows the block, counts as well.
TEST(垃圾回收, 越过阈值之后的调用回收) {
  if (回收压力模式) GTEST_SKIP() << "the stress build collects at every call";
  for (int 方式序 = 0; 方式序 < 3; ++方式序) {
    锦码_强制垃圾回收();
    应用(新闭包<越过阈值体>(), {整数值(方式序)});
    EXPECT_EQ(每次调用的回收数, (std::array<uint64_t, 3>{0, 0, 1})) << "way " << 方式序;
  }
  锦码_强制垃圾回收();
  uint64_t 回收前 = 锦码_垃圾回收次数();
  新堆串((距阈值槽数() + static_cast<uint64_t>(锦码_当前堆结束 - 锦码内部::锦码_当前堆垃圾回收阈值)) * 槽字节);
  应用(新闭包<无事体>(), {空值()});
  EXPECT_EQ(锦码_垃圾回收次数() - 回收前, 1u) << "past the block's end";
}

#if 锦码_分配慢路径有桩
// The slow path's stub keeps every register but the flags. Asked for one slot
// more than the block holds, the slow path grows the block, and the system
// call and its return value overwrite general registers on the way (a stub
// that left rcx unsaved fails here); the vector registers are compared too,
// though this path may leave them alone.
TEST(垃圾回收, 分配慢路径之桩保留每个寄存器) {
  锦码_强制垃圾回收();
  const uint64_t 越过块尾 = static_cast<uint64_t>(锦码_当前堆结束 - 锦码_当前分配指针) + 1;
  // rax, rcx, rdx, rsi, rdi, r8, r9, r10; xmm0-15 from word 8; r11 last.
  constexpr size_t 字数 = 8 + 2 * 16 + 1;
  std::array<uint64_t, 字数> 入值{}, 出值{};
  for (size_t i = 0; i < 字数; ++i) 入值[i] = UINT64_C(0x0123456789ABCDEF) * (i + 1);
  入值[字数 - 1] = 越过块尾;
  register const uint64_t* 入址 asm("r12") = 入值.data();
  register uint64_t* 出址 asm("r13") = 出值.data();
  register uint64_t 槽数 asm("r11") = 越过块尾;
  asm volatile(
      "mov 0(%%r12), %%rax\n\tmov 8(%%r12), %%rcx\n\tmov 16(%%r12), %%rdx\n\tmov 24(%%r12), %%rsi\n\t"
      "mov 32(%%r12), %%rdi\n\tmov 40(%%r12), %%r8\n\tmov 48(%%r12), %%r9\n\tmov 56(%%r12), %%r10\n\t"
      "movdqu 64(%%r12), %%xmm0\n\tmovdqu 80(%%r12), %%xmm1\n\tmovdqu 96(%%r12), %%xmm2\n\t"
      "movdqu 112(%%r12), %%xmm3\n\tmovdqu 128(%%r12), %%xmm4\n\tmovdqu 144(%%r12), %%xmm5\n\t"
      "movdqu 160(%%r12), %%xmm6\n\tmovdqu 176(%%r12), %%xmm7\n\tmovdqu 192(%%r12), %%xmm8\n\t"
      "movdqu 208(%%r12), %%xmm9\n\tmovdqu 224(%%r12), %%xmm10\n\tmovdqu 240(%%r12), %%xmm11\n\t"
      "movdqu 256(%%r12), %%xmm12\n\tmovdqu 272(%%r12), %%xmm13\n\tmovdqu 288(%%r12), %%xmm14\n\t"
      "movdqu 304(%%r12), %%xmm15\n\t"
      "lea -128(%%rsp), %%rsp\n\tcall \"锦码_分配慢路径桩\"\n\tlea 128(%%rsp), %%rsp\n\t"
      "mov %%rax, 0(%%r13)\n\tmov %%rcx, 8(%%r13)\n\tmov %%rdx, 16(%%r13)\n\tmov %%rsi, 24(%%r13)\n\t"
      "mov %%rdi, 32(%%r13)\n\tmov %%r8, 40(%%r13)\n\tmov %%r9, 48(%%r13)\n\tmov %%r10, 56(%%r13)\n\t"
      "movdqu %%xmm0, 64(%%r13)\n\tmovdqu %%xmm1, 80(%%r13)\n\tmovdqu %%xmm2, 96(%%r13)\n\t"
      "movdqu %%xmm3, 112(%%r13)\n\tmovdqu %%xmm4, 128(%%r13)\n\tmovdqu %%xmm5, 144(%%r13)\n\t"
      "movdqu %%xmm6, 160(%%r13)\n\tmovdqu %%xmm7, 176(%%r13)\n\tmovdqu %%xmm8, 192(%%r13)\n\t"
      "movdqu %%xmm9, 208(%%r13)\n\tmovdqu %%xmm10, 224(%%r13)\n\tmovdqu %%xmm11, 240(%%r13)\n\t"
      "movdqu %%xmm12, 256(%%r13)\n\tmovdqu %%xmm13, 272(%%r13)\n\tmovdqu %%xmm14, 288(%%r13)\n\t"
      "movdqu %%xmm15, 304(%%r13)\n\tmov %%r11, 320(%%r13)"
      : "+r"(槽数)
      : "r"(入址), "r"(出址)
      : "rax", "rcx", "rdx", "rsi", "rdi", "r8", "r9", "r10", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6",
        "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "memory", "cc");
  EXPECT_EQ(出值, 入值);
  EXPECT_GE(static_cast<uint64_t>(锦码_当前堆结束 - 锦码_当前分配指针), 越过块尾) << "the block grew";
  // The slow path left a collection due, as for the allocation it made room for.
  锦码_强制垃圾回收();
}
#endif

// ---------------------------------------------------------------------------
// Exceptions and continuations
// ---------------------------------------------------------------------------
锦码体(返回五体, 实参名(无), 局部名())
  返回(整数值(5));
锦码体结束

bool 事故后继续执行;
锦码体(发生甲体, 实参名(无), 局部名())
  调用(异常::发生事故, 静态串("甲"));
  事故后继续执行 = true;
  返回(空值());
锦码体结束

// A handler that turns the exception into ("处理", e).
锦码体(标记处理器体, 实参名(异常值), 局部名())
  返回(新元组({静态串("处理"), 实参(异常值)}));
锦码体结束

// Runs 发生甲体 under a handler that raises "乙".
锦码体(再抛乙体, 实参名(异常值), 局部名())
  抛出事故(静态串("乙"));
锦码体结束
锦码体(内层尝试体, 实参名(无), 局部名())
  尾调用多(异常::尝试运行, 新闭包<发生甲体>(), 新闭包<再抛乙体>());
锦码体结束

// The handler before the run is kept in a root: a collection during the run
// moves it, and the handler after the run must be the same object.
TEST(异常, 主体正常返回时恢复原处理器) {
  测试根(0) = 当前异常处理器;
  EXPECT_EQ(整数(应用(异常::尝试运行, {新闭包<返回五体>(), 新闭包<标记处理器体>()})), 5);
  EXPECT_EQ(当前异常处理器.载荷, 测试根(0).载荷);
}

TEST(异常, 事故交给处理器且事故后的代码不运行) {
  测试根(0) = 当前异常处理器;
  事故后继续执行 = false;
  锦码值 r = 应用(异常::尝试运行, {新闭包<发生甲体>(), 新闭包<标记处理器体>()});
  EXPECT_EQ(文本(元素(r, 0)), "处理");
  EXPECT_EQ(文本(元素(r, 1)), "甲");
  EXPECT_FALSE(事故后继续执行);
  EXPECT_EQ(当前异常处理器.载荷, 测试根(0).载荷);
}

TEST(异常, 内层处理器中的事故到达外层处理器) {
  测试根(0) = 当前异常处理器;
  锦码值 r = 应用(异常::尝试运行, {新闭包<内层尝试体>(), 新闭包<标记处理器体>()});
  EXPECT_EQ(文本(元素(r, 1)), "乙");
  EXPECT_EQ(当前异常处理器.载荷, 测试根(0).载荷);
}

TEST(异常, 未处理的事故报告后以状态一结束) {
  EXPECT_EXIT(应用(异常::发生事故, {静态串("失败")}), testing::ExitedWithCode(1),
              "^未捕捉的锦码异常：\n尝试打印异常值（打印过程也可能失败）：\n失败\n$");
}

TEST(异常, 非文本异常值用值打印器显示) {
  EXPECT_EXIT(应用(异常::抛出异常, {整数值(7)}), testing::ExitedWithCode(1),
              "尝试打印异常值（打印过程也可能失败）：\n整数：7\n$");
}

// Descends 剩余层数 levels, then applies 离开续延 to 3.
锦码体(深处调用续延体, 实参名(剩余层数), 局部名(), 捕获名(离开续延))
  if (整数(实参(剩余层数)) == 0) 尾调用(捕获(离开续延), 整数值(3));
  调用(本闭包(), 整数值(整数(实参(剩余层数)) - 1));
  返回(整数值(整数(结果()) + 1000));
锦码体结束

锦码体(使用续延体, 实参名(离开续延), 局部名())
  尾调用(新闭包<深处调用续延体>(实参(离开续延)), 整数值(100));
锦码体结束

TEST(续延, 从深处调用续延立即返回其值) { EXPECT_EQ(整数(应用(续延::以当前续延调用, {新闭包<使用续延体>()})), 3); }

TEST(续延, 不用续延时返回函数结果) { EXPECT_EQ(整数(应用(续延::以当前续延调用, {新闭包<返回五体>()})), 5); }

TEST(续延, 编号从一开始且第十六个编号使表扩展) {
  在新进程中({}, [] {
    bool 首号为一 = 整数(锦码_获取下个续延异常编号()) == 1 && 锦码_续延异常表大小() == 16;
    for (int i = 2; i < 16; ++i) 锦码_获取下个续延异常编号();
    bool 仍为十六 = 锦码_续延异常表大小() == 16;
    return 首号为一 && 仍为十六 && 整数(锦码_获取下个续延异常编号()) == 16 && 锦码_续延异常表大小() == 32;
  });
}

// ---------------------------------------------------------------------------
// The value printer
// ---------------------------------------------------------------------------
std::string 打印结果(锦码值 值) {
  testing::internal::CaptureStderr();
  打印锦码值(值, 0);
  return testing::internal::GetCapturedStderr();
}

TEST(值打印, 各种值) {
  锦码值 七 = 整数值(7);
  const std::pair<锦码值, std::string> 用例[] = {
      {空值(), "（空值）"},
      {无标签爻值(true), "（空值）"},
      {整数值(-3), "整数：-3"},
      {小数值(1.5), "小数：1.500000"},
      {爻值(true), "爻：阳"},
      {爻值(false), "爻：阴"},
      {静态串("hello"), "静态字节串（长度：5）"},
      {新堆串("甲乙", 6), "堆字节串（长度：6）"},
      {元组引用(nullptr, 0), "元组(0): []"},
      {罄值(), "<构造器(1)：元组(0): []>"},
      {锦码_值转列(&七, 1), "<构造器(2)：元组(2): [整数：7, <构造器(1)：元组(0): []>]>"},
      {{0, 12}, "未知类型：12"},
  };
  for (const auto& [值, 期望] : 用例) EXPECT_EQ(打印结果(值), 期望);
}

TEST(值打印, 六元素列的第六格超出深度) {
  锦码值 元素们[6];
  for (int i = 0; i < 6; ++i) 元素们[i] = 整数值(i + 1);
  std::string 期望 = "";
  for (int i = 1; i <= 5; ++i) 期望 += "<构造器(2)：元组(2): [整数：" + std::to_string(i) + ", ";
  期望 += "<构造器(2)：...>";
  for (int i = 0; i < 5; ++i) 期望 += "]>";
  EXPECT_EQ(打印结果(锦码_值转列(元素们, 6)), 期望);
}

TEST(值打印, 通用值打印一行) {
  testing::internal::CaptureStderr();
  锦码_打印通用值(静态串("模式匹配失败式"), 整数值(3));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[锦码通用值打印] 模式匹配失败式: 整数：3\n");
}

TEST(中止, 报错并中止写消息并以状态一结束) {
  EXPECT_EXIT(报错并中止("无法初始化主堆"), testing::ExitedWithCode(1), "^无法初始化主堆\n$");
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------
std::vector<std::string> 隐藏后(std::vector<std::string> 实参们) {
  std::vector<char*> 向量;
  for (auto& s : 实参们) 向量.push_back(s.data());
  char** 原值 = 全局参数值;
  int32_t 原数量 = 全局参数数量;
  锦码_隐藏运行时标记(static_cast<int>(向量.size()), 向量.data());
  std::vector<std::string> 可见(全局参数值, 全局参数值 + 全局参数数量);
  全局参数值 = 原值;
  全局参数数量 = 原数量;
  return 可见;
}

TEST(启动, 隐藏带运行时标记的参数) {
  const std::string 标记 = "@锦码:启用性能分析=1";
  using 列表 = std::vector<std::string>;
  const std::pair<列表, 列表> 用例[] = {
      {{"程序", 标记, "--publish"}, {"程序", "--publish"}},
      {{"程序", 标记 + "尾巴", "--publish"}, {"程序", "--publish"}},
      {{"程序", "--publish", 标记}, {"程序", "--publish"}},
      {{"程序", "a", 标记, "b", 标记}, {"程序", "a", "b"}},
      {{"程序", "@锦码:启用性能分析=0"}, {"程序", "@锦码:启用性能分析=0"}},
      {{"程序"}, {"程序"}},
  };
  for (const auto& [实参们, 期望] : 用例) EXPECT_EQ(隐藏后(实参们), 期望);
}

struct 启动用例 {
  const char* 变量;
  const char* 值;
  const char* 消息;  // "" when nothing may be printed
};

TEST(启动, 大小设置及其消息) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const 启动用例 用例[] = {
      {"QL_GC_INITIAL_HEAP_SIZE_MB", "512", "^锦码初始堆已设为 512.00 MB\n$"},
      {"QL_GC_MAX_HEAP_SIZE_MB", "64", "^锦码最大堆已设为 64.00 MB\n$"},
      {"QL_GC_INITIAL_STACK_SIZE_MB", "32", "^$"},
      {"QL_GC_INITIAL_STACK_SIZE_MB", "1", "^锦码初始栈已设为 16 MB\n$"},
      {"QL_GC_INITIAL_HEAP_SIZE_MB", "abc", "^锦码初始堆已设为 0.00 MB\n无法初始化主堆\n$"},
  };
  for (const auto& c : 用例) {
    setenv(c.变量, c.值, 1);
    int 期望状态 = std::string(c.值) == "abc" ? 1 : 0;
    EXPECT_EXIT(exit(0), testing::ExitedWithCode(期望状态), c.消息) << c.变量 << "=" << c.值;
    unsetenv(c.变量);
  }
}

TEST(启动, 设置决定堆与栈的大小) {
  在新进程中({{"QL_GC_INITIAL_HEAP_SIZE_MB", "512"}}, [] { return 堆块槽数() == 0x2000000; });
  在新进程中({{"QL_GC_MAX_HEAP_SIZE_MB", "64"}}, [] { return 堆块槽数() == (1u << 22); });
  在新进程中({{"QL_GC_INITIAL_STACK_SIZE_MB", "1"}}, [] { return 锦码_栈结束 - 锦码_栈开始 == (1 << 20); });
  在新进程中({}, [] { return 堆块槽数() == 0x1000000 && 锦码_栈结束 - 锦码_栈开始 == 0x2000000; });
}

TEST(启动, 无法分配的栈以消息和状态一结束) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* 值 : {"0", "-1", "99999999999"}) {
    setenv("QL_GC_INITIAL_STACK_SIZE_MB", 值, 1);
    EXPECT_EXIT(exit(0), testing::ExitedWithCode(1), "无法分配锦码栈") << 值;
  }
  unsetenv("QL_GC_INITIAL_STACK_SIZE_MB");
}

TEST(启动, 无法分配的堆以消息和状态一结束) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* 值 : {"0", "-1"}) {
    setenv("QL_GC_INITIAL_HEAP_SIZE_MB", 值, 1);
    EXPECT_EXIT(exit(0), testing::ExitedWithCode(1), "无法初始化主堆\n$") << 值;
  }
  unsetenv("QL_GC_INITIAL_HEAP_SIZE_MB");
}

}  // namespace
