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

// The standard stream 描述符 writes to 目标 while 动作 runs.
template <typename 动作类>
static void 换成(int 描述符, int 目标, 动作类 动作) {
  fflush(nullptr);
  int 原来 = dup(描述符);
  dup2(目标, 描述符);
  动作();
  fflush(nullptr);
  dup2(原来, 描述符);
  close(原来);
}

static std::string 读完(int 描述符) {
  std::string 所得;
  char 块[4096];
  for (ssize_t n; (n = read(描述符, 块, sizeof 块)) > 0;) 所得.append(块, static_cast<size_t>(n));
  return 所得;
}

// A terminal (TERM=xterm) standing in for the standard stream 描述符 while
// 动作 runs; what reached it comes back.
template <typename 动作类>
static std::string 在终端上(int 描述符, 动作类 动作) {
  int 主端 = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(主端, 0);
  EXPECT_EQ(grantpt(主端), 0);
  EXPECT_EQ(unlockpt(主端), 0);
  int 从端 = open(ptsname(主端), O_RDWR | O_NOCTTY);
  EXPECT_GE(从端, 0);
  const char* 原终端类型 = getenv("TERM");
  std::string 保存的终端类型 = 原终端类型 ? 原终端类型 : "";
  setenv("TERM", "xterm", 1);
  换成(描述符, 从端, 动作);
  close(从端);
  if (原终端类型)
    setenv("TERM", 保存的终端类型.c_str(), 1);
  else
    unsetenv("TERM");
  fcntl(主端, F_SETFL, O_NONBLOCK);
  std::string 所得 = 读完(主端);
  close(主端);
  return 所得;
}

// A file standing in for the standard stream 描述符 while 动作 runs; what
// it received comes back.
template <typename 动作类>
static std::string 在文件上(int 描述符, 动作类 动作) {
  FILE* 文件 = tmpfile();
  EXPECT_NE(文件, nullptr);
  换成(描述符, fileno(文件), 动作);
  lseek(fileno(文件), 0, SEEK_SET);
  std::string 所得 = 读完(fileno(文件));
  fclose(文件);
  return 所得;
}

static std::string 所得标准输出;

static std::string 壳获取标准输出(const char* 脚本) {
  return 文本(元素(应用(子进程::获取输出, {静态串("/bin/sh"), 串列({"-c", 脚本})}), 1));
}

static void 一条命名的慢命令() {
  锦码_命名下一条捕获命令(静态串("慢步骤"));
  所得标准输出 = 壳获取标准输出("sleep 2.2; echo 完");
}

// A named command of more than two seconds, then an unnamed one as long.
static void 两条慢命令() {
  一条命名的慢命令();
  壳获取标准输出("sleep 2.2");
}

// Drawn at two seconds, perhaps at three on a loaded machine, then erased.
static const std::regex 画了又擦掉("(\r\x1b\\[K慢步骤，已用时 [23] 秒)+\r\x1b\\[K");

TEST(进度行, 命名的慢命令在终端上有一行且随后擦除) {
  std::string 终端上 = 在终端上(STDERR_FILENO, 两条慢命令);
  // The unnamed command adds nothing.
  EXPECT_TRUE(std::regex_match(终端上, 画了又擦掉)) << 终端上;
  EXPECT_EQ(所得标准输出, "完\n");
}

// Standard error sent to a log while standard output is the terminal: the
// line is drawn and erased there, and the log gets none of it.
TEST(进度行, 标准错误进了文件时画在终端的标准输出上) {
  std::string 文件里;
  std::string 终端上 = 在终端上(STDOUT_FILENO, [&] { 文件里 = 在文件上(STDERR_FILENO, 一条命名的慢命令); });
  EXPECT_TRUE(std::regex_match(终端上, 画了又擦掉)) << 终端上;
  EXPECT_EQ(文件里, "");
  EXPECT_EQ(所得标准输出, "完\n");
}
