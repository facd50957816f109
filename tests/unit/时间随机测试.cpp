#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "测试环境.h"
#include "标准库/操作系统/时间.h"
#include "标准库/数学运算/随机.h"

namespace 时间 = 标准库::操作系统::时间;
namespace 随机 = 标准库::数学运算::随机;

TEST(时间, 纳秒时间单调) {
  锦码值 前 = 应用(时间::获取当前纳秒时间, {空值()});
  锦码值 后 = 应用(时间::获取当前纳秒时间, {空值()});
  EXPECT_EQ(种类(前), static_cast<uint64_t>(小数类));
  EXPECT_GT(小数(前), 0.0);
  EXPECT_GE(小数(后), 小数(前));
}

TEST(时间, 用时秒数表示) {
  struct 例 {
    double 始, 终;
    const char* 得;
  } 表[] = {
      {5e8, 5e8, "0.000000"},
      {1e9, 2e9, "1.000000"},
      {2e9, 5e8, "-1.500000"},
      {0, 1234567, "0.001235"},
  };
  for (const 例& e : 表) EXPECT_EQ(文本(应用(时间::用时秒数表示, {小数值(e.始), 小数值(e.终)})), e.得);
}

TEST(时间, 格式表示) {
  std::string 文 = 文本(应用(时间::当前日期时间格式表示, {静态串("%Y-%m-%d %H:%M:%S")}));
  EXPECT_TRUE(testing::internal::RE::FullMatch(文, "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")) << 文;
  // No output area for an empty format; "%c" does not fit in four bytes.
  for (锦码值 格式 : {静态串(""), 静态串("%c")}) EXPECT_EQ(文本(应用(时间::当前日期时间格式表示, {格式})), "");
}

TEST(时间, 固定格式表示) {
  std::string 文 = 文本(应用(时间::当前日期时间表示, {空值()}));
  EXPECT_EQ(文.size(), 25u);
  EXPECT_EQ(文.back(), '\n');
}

// The statements run in a fresh process (the test binary started again),
// whose start-up has seeded the generator and drawn nothing yet. A mismatch
// is written to standard error, which must stay empty.
static void 在新进程中(void (*检查)()) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        检查();
        exit(0);
      },
      testing::ExitedWithCode(0), "^$");
}

// Start-up seeds the generator with the time in whole seconds: the first
// number is the generator's first for a second shortly before the draw.
TEST(随机, 启动时以当时的秒数播种) {
  在新进程中([] {
    time_t 后 = time(nullptr);
    int64_t 数 = 整数(应用(随机::获取随机整数, {整数值(0)}));
    for (time_t 秒 = 后 - 30; 秒 <= 后; ++秒) {
      srand(static_cast<unsigned>(秒));
      if (rand() == 数) return;
    }
    fprintf(stderr, "%lld 不是此前 30 秒内任一秒的种子给出的第一个数\n", static_cast<long long>(数));
  });
}

// Each bound with what it makes of the generator's next number R: the rest
// of R by a positive bound (rand stays below 2^31), R itself otherwise.
static const struct {
  int64_t 上界;
  int64_t (*期望)(int64_t R);
} 上界表[] = {
    {6, [](int64_t R) { return R % 6; }},
    {1, [](int64_t) { return INT64_C(0); }},
    {0, [](int64_t R) { return R; }},
    {-5, [](int64_t R) { return R; }},
    {INT64_MIN, [](int64_t R) { return R; }},
    {INT64_MAX, [](int64_t R) { return R; }},
    {INT64_C(1) << 31, [](int64_t R) { return R; }},
    {(INT64_C(1) << 31) - 1, [](int64_t R) { return R % ((INT64_C(1) << 31) - 1); }},
};

// A program that seeds the generator itself, before its first draw, gets
// the platform's sequence for that seed: each bound reduces the next number
// of that sequence.
TEST(随机, 程序自己播种后得到该种子的序列) {
  在新进程中([] {
    const auto& 表 = 上界表;
    std::vector<int64_t> 序列;
    srand(42);
    for (size_t i = 0; i < std::size(表); ++i) 序列.push_back(rand());
    srand(7);
    double 小数期望 = rand() / 2147483647.0;

    srand(42);
    for (size_t i = 0; i < std::size(表); ++i) {
      int64_t 得 = 整数(应用(随机::获取随机整数, {整数值(表[i].上界)}));
      if (得 != 表[i].期望(序列[i]))
        fprintf(stderr, "上界 %lld：得 %lld，应为 %lld\n", static_cast<long long>(表[i].上界),
                static_cast<long long>(得), static_cast<long long>(表[i].期望(序列[i])));
    }
    srand(7);
    double 得 = 小数(应用(随机::获取随机小数, {空值()}));
    if (得 != 小数期望) fprintf(stderr, "小数：得 %.17g，应为 %.17g\n", 得, 小数期望);
  });
}

// The draws come from rand: with a known seed the expected values are the
// generator's own.
TEST(随机, 整数按上界取余) {
  for (const auto& e : 上界表) {
    for (unsigned 种子 : {1u, 42u, 2024u}) {
      srand(种子);
      int64_t R = rand();
      srand(种子);
      EXPECT_EQ(整数(应用(随机::获取随机整数, {整数值(e.上界)})), e.期望(R)) << e.上界 << " 种子 " << 种子;
    }
  }
}

TEST(随机, 小数在零一之间) {
  srand(7);
  double R = rand();
  srand(7);
  double r = 小数(应用(随机::获取随机小数, {空值()}));
  EXPECT_EQ(r, R / 2147483647.0);
  EXPECT_GE(r, 0.0);
  EXPECT_LE(r, 1.0);
}
