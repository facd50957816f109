#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>

#include "字符测试辅助.h"
#include "测试环境.h"
#include "标准库/操作系统/子进程.h"
#include "运行时支持库/服务/进度行.h"

namespace 子进程 = 标准库::操作系统::子进程;

static std::string 文字(const char* 名, int64_t 秒数, int 列数) {
  char 缓冲[512];
  size_t n = 进度行文字(缓冲, sizeof 缓冲, 名, 秒数, 列数);
  EXPECT_EQ(n, strlen(缓冲));
  return std::string(缓冲, n);
}

TEST(进度行, 文字) {
  const char* 构建 = "经锦构完成三级自举及固定点验证";
  const struct {
    const char* 名;
    int64_t 秒数;
    int 列数;
    const char* 期望;
  } 例[] = {
      {构建, 2, 80, "经锦构完成三级自举及固定点验证，已用时 2 秒"},
      {构建, 59, 80, "经锦构完成三级自举及固定点验证，已用时 59 秒"},
      {构建, 65, 80, "经锦构完成三级自举及固定点验证，已用时 1 分 05 秒"},
      {构建, 3725, 80, "经锦构完成三级自举及固定点验证，已用时 1 小时 02 分 05 秒"},
      // The time takes 13 columns; the name gets the rest but one, less two for the mark.
      {"abcdefghij", 5, 24, "abcdefghij，已用时 5 秒"},
      {"abcdefghij", 5, 20, "abcd…，已用时 5 秒"},
      {"经锦构完成", 5, 20, "经锦…，已用时 5 秒"},
      {"经锦构完成", 5, 19, "经…，已用时 5 秒"},
      {"经锦构完成", 5, 16, "…，已用时 5 秒"},
      {"经锦构完成", 5, 15, ""},
      {"", 5, 14, "，已用时 5 秒"},
      {"", 5, 13, ""},
      // A control character would break the line: the name ends there.
      {"编译\n第二行", 3, 80, "编译，已用时 3 秒"},
      {"a\rb", 3, 80, "a，已用时 3 秒"},
  };
  for (const auto& e : 例) {
    SCOPED_TRACE(std::string(e.名) + " / " + std::to_string(e.列数));
    EXPECT_EQ(文字(e.名, e.秒数, e.列数), e.期望);
  }
}

TEST(进度行, 缓冲区不够时截断) {
  char 缓冲[8];
  EXPECT_EQ(进度行文字(缓冲, sizeof 缓冲, "abcdefghij", 5, 80), 7u);
  EXPECT_EQ(std::string(缓冲), "abcdefg");
}

// A terminal standing in for standard error while the test body runs;
// what reached it comes back.
static std::string 在终端上(void (*动作)()) {
  int 主端 = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(主端, 0);
  EXPECT_EQ(grantpt(主端), 0);
  EXPECT_EQ(unlockpt(主端), 0);
  int 从端 = open(ptsname(主端), O_RDWR | O_NOCTTY);
  EXPECT_GE(从端, 0);
  const char* 原终端类型 = getenv("TERM");
  std::string 保存的终端类型 = 原终端类型 ? 原终端类型 : "";
  setenv("TERM", "xterm", 1);
  fflush(stderr);
  int 原标准错误 = dup(STDERR_FILENO);
  dup2(从端, STDERR_FILENO);
  动作();
  fflush(stderr);
  dup2(原标准错误, STDERR_FILENO);
  close(原标准错误);
  close(从端);
  if (原终端类型)
    setenv("TERM", 保存的终端类型.c_str(), 1);
  else
    unsetenv("TERM");
  fcntl(主端, F_SETFL, O_NONBLOCK);
  std::string 所得;
  char 块[4096];
  for (ssize_t n; (n = read(主端, 块, sizeof 块)) > 0;) 所得.append(块, static_cast<size_t>(n));
  close(主端);
  return 所得;
}

static std::string 所得标准输出;

static std::string 壳获取标准输出(const char* 脚本) {
  return 文本(元素(应用(子进程::获取输出, {静态串("/bin/sh"), 串列({"-c", 脚本})}), 1));
}

// A named command of more than two seconds, then an unnamed one as long.
static void 两条慢命令() {
  锦码_命名下一条捕获命令(静态串("慢步骤"));
  所得标准输出 = 壳获取标准输出("sleep 2.2; echo 完");
  壳获取标准输出("sleep 2.2");
}

TEST(进度行, 命名的慢命令在终端上有一行且随后擦除) {
  std::string 终端上 = 在终端上(两条慢命令);
  // Drawn at two seconds, perhaps at three on a loaded machine, then erased;
  // the unnamed command adds nothing.
  EXPECT_TRUE(std::regex_match(终端上, std::regex("(\r\x1b\\[K慢步骤，已用时 [23] 秒)+\r\x1b\\[K")))
      << 终端上;
  EXPECT_EQ(所得标准输出, "完\n");
}
