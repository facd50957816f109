/*
 * Checks what the pen functions put on standard output and standard error, byte for byte, by
 * capturing the streams around calls made through the runtime. The interleaving test runs in a
 * child process, so pointing standard output elsewhere there leaves the test process alone.
 */
#include <unistd.h>

#include "测试环境.h"
#include "标准库/输入输出/笔.h"

namespace 笔 = 标准库::输入输出::笔;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

static std::string 标准输出所得(const 锦码值& 函数, 锦码值 文) {
  CaptureStdout();
  应用(函数, {文});
  return GetCapturedStdout();
}

TEST(笔, 写到标准输出) {
  struct 例 {
    const char* 名;
    const 锦码值* 函数;
    std::string 文, 得;
  } 表[] = {
      {"打印", &笔::打印, "", ""},
      {"打印", &笔::打印, "甲乙", "甲乙"},
      {"打印", &笔::打印, std::string("a\0b", 3), std::string("a\0b", 3)},
      {"打印行", &笔::打印行, "", "\n"},
      {"打印行", &笔::打印行, "甲乙", "甲乙\n"},
      {"打印行", &笔::打印行, std::string("a\0b", 3), std::string("a\0b\n", 4)},
      {"写", &笔::写, "甲乙", "甲乙\n"},
  };
  // The size comes from the std::string, so "a\0b" is passed as three bytes instead of ending at
  // its zero.
  for (const 例& e : 表) EXPECT_EQ(标准输出所得(*e.函数, 新堆串(e.文.data(), e.文.size())), e.得) << e.名;
}

TEST(笔, 写到标准错误) {
  CaptureStdout();
  CaptureStderr();
  应用(笔::标准错误打印行, {静态串("出错")});
  应用(笔::调试打印, {静态串("x"), 整数值(7)});
  EXPECT_EQ(GetCapturedStderr(), "出错\n[锦码通用值打印] x: 整数：7\n");
  EXPECT_EQ(GetCapturedStdout(), "");
}

// With both streams on one file, each write is out before the next begins.
TEST(笔死亡, 两个流按调用次序交错) {
  // An exit test matches standard error only, hence the dup2; _exit flushes no stdio buffers, so
  // text still buffered would be lost.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        应用(笔::打印行, {静态串("一")});
        应用(笔::标准错误打印行, {静态串("二")});
        应用(笔::打印, {静态串("三")});
        应用(笔::标准错误打印行, {静态串("四")});
        _exit(0);
      },
      testing::ExitedWithCode(0), "^一\n二\n三四\n$");
}
