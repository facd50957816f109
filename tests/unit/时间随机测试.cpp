#include <cstdlib>
#include <ctime>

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

// The generator seeds itself with the time in seconds at its first number:
// in a fresh process that number is the generator's first for a second
// between just before the draw and just after.
TEST(随机, 第一个数之前以当时的秒数播种) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        time_t 前 = time(nullptr);
        int64_t 数 = 整数(应用(随机::获取随机整数, {整数值(0)}));
        time_t 后 = time(nullptr);
        bool 符合 = false;
        for (time_t 秒 = 前; 秒 <= 后; ++秒) {
          srand(static_cast<unsigned>(秒));
          符合 = 符合 || rand() == 数;
        }
        exit(符合 ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

// The draws come from rand: with a known seed the expected values are the
// generator's own. A test that seeds the generator has it draw its first
// number before, so that it does not seed itself afterwards.
static void 让生成器先自行播种() { 应用(随机::获取随机小数, {空值()}); }

TEST(随机, 整数按上界取余) {
  让生成器先自行播种();
  struct 例 {
    int64_t 上界;
    int64_t (*期望)(int64_t R);
  } 表[] = {
      {6, [](int64_t R) { return R % 6; }},
      {1, [](int64_t) { return INT64_C(0); }},
      {0, [](int64_t R) { return R; }},
      {-5, [](int64_t R) { return R; }},
      {INT64_MIN, [](int64_t R) { return R; }},
  };
  for (const 例& e : 表) {
    for (unsigned 种子 : {1u, 42u, 2024u}) {
      srand(种子);
      int64_t R = rand();
      srand(种子);
      EXPECT_EQ(整数(应用(随机::获取随机整数, {整数值(e.上界)})), e.期望(R)) << e.上界 << " 种子 " << 种子;
    }
  }
}

TEST(随机, 小数在零一之间) {
  让生成器先自行播种();
  srand(7);
  double R = rand();
  srand(7);
  double r = 小数(应用(随机::获取随机小数, {空值()}));
  EXPECT_EQ(r, R / 2147483647.0);
  EXPECT_GE(r, 0.0);
  EXPECT_LE(r, 1.0);
}
