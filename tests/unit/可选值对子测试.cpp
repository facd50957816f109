/*
 * Checks the library's optional values, pair and triple helpers, currying and lazy evaluation by
 * applying each operation to small integers. Callbacks that must be observed append their
 * arguments to the shared 记录, so a test can check which of them ran and in what order as well as
 * the result. Since the log outlives a test, each test that reads it clears it first.
 */
#include <vector>

#include "测试环境.h"
#include "标准库/控制/惰性求值.h"
#include "标准库/数据结构/函数操作.h"
#include "标准库/数据结构/可选值.h"
#include "标准库/数据结构/对子术.h"
#include "标准库/数据结构/整数操作.h"
#include "标准库/语言核心/异常.h"

namespace 可选 = 标准库::数据结构::可选值;
namespace 对子 = 标准库::数据结构::对子术;
namespace 整 = 标准库::数据结构::整数操作;
namespace 函数 = 标准库::数据结构::函数操作;

// Closures that note the integers they are called with, to show which
// caller-supplied functions run and in which order.
static std::vector<int64_t> 记录;
// Returns ten times its argument, so a result shows that the callback's value was used: 4 is
// logged as 4 and comes back as 40.
static 锦码值 记下(锦码值 v) {
  记录.push_back(整数(v));
  return 整数值(整数(v) * 10);
}
// Logs the left operand alone, so one comparison adds one entry.
static 锦码值 记下比较(锦码值 a, 锦码值 b) {
  记录.push_back(整数(a));
  return 爻值(整数(a) == 整数(b));
}
static 锦码值 记下闭包() { return 新服务函数<&记下>(); }
static 锦码值 记下比较闭包() { return 新服务函数<&记下比较>(); }

锦码体(返回实参体, 实参名(值), 局部名())
  返回(实参(值));
锦码体结束
锦码体(取可无内容体, 实参名(无), 局部名())
  尾调用(可选::获取可有内容, 可选::可无);
锦码体结束

static 锦码值 有(int64_t n) { return 应用(可选::可有, {整数值(n)}); }

TEST(可选值, 构造与取内容) {
  锦码值 五 = 有(5);
  EXPECT_EQ(五.标签, 0x1010Du);
  EXPECT_EQ(整数(应用(可选::获取可有内容, {五})), 5);
  EXPECT_EQ(可选::可无.标签, 0x2000Du);
  EXPECT_TRUE(真(应用(可选::有吗, {有(0)})));
  EXPECT_FALSE(真(应用(可选::有吗, {可选::可无})));
  锦码值 类型 = 应用(可选::或可有, {整数值(9)});
  EXPECT_EQ(类型.标签, 0x1010Du);
  EXPECT_EQ(整数(字段(类型, 0)), 9);
}

TEST(可选值, 从可无取内容抛出事故) {
  // The handler returns the exception it is given, which makes r the message itself.
  锦码值 r = 应用(标准库::语言核心::异常::尝试运行, {新闭包<取可无内容体>(), 新闭包<返回实参体>()});
  EXPECT_EQ(文本(r), "试图从可无中获取信息");
}

TEST(可选值, 态射只作用于可有) {
  记录.clear();
  锦码值 r = 应用(可选::可有态射, {有(4), 记下闭包()});
  EXPECT_EQ(构造序号(r), 可有序号);
  EXPECT_EQ(整数(字段(r, 0)), 40);
  r = 应用(可选::可有态射, {可选::可无, 记下闭包()});
  EXPECT_EQ(r.标签, 0x2000Du);
  // The log is not cleared between the two calls, so a lone 4 proves that 可无 never reached the
  // callback.
  EXPECT_EQ(记录, std::vector<int64_t>{4});
}

// 0 stands for 可无, any other n for 可有(n).
static 锦码值 或有(int64_t n) { return n ? 新可有(整数值(n)) : 可无值(); }

TEST(可选值, 相等) {
  struct 例 {
    int64_t 甲, 乙;
    bool 得;
  } 表[] = {{0, 0, true}, {1, 1, true}, {1, 2, false}, {1, 0, false}, {0, 1, false}};
  for (const 例& e : 表)
    EXPECT_EQ(真(应用(可选::可选值相等, {整::等, 或有(e.甲), 或有(e.乙)})), e.得) << e.甲 << ", " << e.乙;
}

// The tuples are read by several calls, so they live in the tests' roots.
TEST(对子术, 取分量) {
  // A reference to the root slot, not a copy, so each later read sees the tuple's current address
  // even if a collection has moved it.
  锦码值& 二 = 测试根(0);
  锦码值& 三 = 测试根(1);
  二 = 新元组({整数值(1), 整数值(2)});
  EXPECT_EQ(整数(应用(对子::二对子取零, {二})), 1);
  EXPECT_EQ(整数(应用(对子::二对子取一, {二})), 2);
  三 = 新元组({整数值(1), 整数值(2), 整数值(3)});
  EXPECT_EQ(整数(应用(对子::三对子取零, {三})), 1);
  EXPECT_EQ(整数(应用(对子::三对子取一, {三})), 2);
  EXPECT_EQ(整数(应用(对子::三对子取二, {三})), 3);
  // Subtraction exposes the argument order: 7 - 3 is 4, while swapped components would give -4.
  EXPECT_EQ(整数(应用(对子::解构二对子, {新元组({整数值(7), 整数值(3)}), 整::减})), 4);
}

TEST(对子术, 操作分量依次调用) {
  记录.clear();
  锦码值 r = 应用(对子::二对子操作, {新元组({整数值(1), 整数值(2)}), 记下闭包(), 记下闭包()});
  EXPECT_EQ(整数(元素(r, 0)), 10);
  EXPECT_EQ(整数(元素(r, 1)), 20);
  EXPECT_EQ(记录, (std::vector<int64_t>{1, 2}));

  r = 应用(对子::二对子操作零, {新元组({整数值(1), 整数值(2)}), 记下闭包()});
  EXPECT_EQ(整数(元素(r, 0)), 10);
  EXPECT_EQ(整数(元素(r, 1)), 2);
  r = 应用(对子::二对子操作一, {新元组({整数值(1), 整数值(2)}), 记下闭包()});
  EXPECT_EQ(整数(元素(r, 0)), 1);
  EXPECT_EQ(整数(元素(r, 1)), 20);
}

TEST(对子术, 相等两个比较都做) {
  struct 例 {
    int64_t a0, a1, b0, b1;
    bool 得;
  } 表[] = {{1, 2, 1, 2, true}, {1, 2, 9, 2, false}, {1, 2, 1, 9, false}};
  // In the second row 1 against 9 already decides the result, yet the log must still be {1, 2}:
  // the second comparison is not short-circuited.
  for (const 例& e : 表) {
    记录.clear();
    锦码值 r = 应用(对子::二对子相等, {记下比较闭包(), 记下比较闭包(), 新元组({整数值(e.a0), 整数值(e.a1)}),
                                       新元组({整数值(e.b0), 整数值(e.b1)})});
    EXPECT_EQ(真(r), e.得);
    EXPECT_EQ(r.标签, 0u);
    EXPECT_EQ(记录, (std::vector<int64_t>{e.a0, e.a1}));
  }
}

TEST(对子术, 表示) {
  锦码值 r = 应用(对子::二对子表示, {整::表示, 整::表示, 新元组({整数值(1), 整数值(-2)})});
  EXPECT_EQ(文本(r), "（1与-2）");
}

TEST(函数操作, 柯里化与逆柯里化) {
  EXPECT_EQ(整数(应用(函数::柯里化, {对子::二对子取一, 整数值(1), 整数值(2)})), 2);
  EXPECT_EQ(整数(应用(函数::逆柯里化, {整::减, 新元组({整数值(7), 整数值(3)})})), 4);
}

TEST(惰性求值, 行以空值调用) {
  锦码值 r = 应用(标准库::控制::惰性求值::行, {新闭包<返回实参体>()});
  EXPECT_EQ(r.标签, 0u);
  EXPECT_EQ(r.载荷, 0u);
}
