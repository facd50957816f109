#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "测试环境.h"
#include "标准库/输入输出/笔.h"

namespace 笔 = 标准库::输入输出::笔;

// "阳[text]" or "阴[text]" for a (read?, text) result, control bytes as
// "<hh>" so that the report survives printing and matching.
static std::string 可选文本(锦码值 r) {
  std::string 所得 = 真(元素(r, 0)) ? "阳[" : "阴[";
  for (unsigned char c : 文本(元素(r, 1))) {
    char 码[8];
    snprintf(码, sizeof 码, c < 0x20 ? "<%02x>" : "%c", c);
    所得 += 码;
  }
  return 所得 + "]";
}

static std::string 临时文件(const std::string& 内容) {
  char 名[] = "/tmp/锦码终端测试XXXXXX";
  int fd = mkstemp(名);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, 内容.data(), 内容.size()), static_cast<ssize_t>(内容.size()));
  close(fd);
  return 名;
}

// Runs in a death-test child: reports what it read on standard error.
static void 逐行读取(const char* 路径) {
  if (!freopen(路径, "r", stdin)) _exit(2);
  std::string 所得;
  for (int i = 0; i < 6; ++i) 所得 += 可选文本(应用(笔::尝试读取标准输入行, {空值()}));
  fprintf(stderr, "%s", 所得.c_str());
  _exit(0);
}

TEST(终端死亡, 逐行读取标准输入) {
  std::string 路径 = 临时文件(std::string("ab\r\n\na\rb\nz\0z\nlast\r", 18));
  EXPECT_EXIT(逐行读取(路径.c_str()), testing::ExitedWithCode(0),
              "^阳\\[ab\\]阳\\[\\]阳\\[a<0d>b\\]阳\\[z<00>z\\]阳\\[last\\]阴\\[\\]$");
  unlink(路径.c_str());
}

static void 重定向后试终端() {
  int fd = open("/dev/null", O_RDWR);
  dup2(fd, STDIN_FILENO);
  dup2(fd, STDOUT_FILENO);
  fprintf(stderr, "%d%d%d", 真(应用(笔::标准输入是终端, {空值()})), 真(应用(笔::标准输出是终端, {空值()})),
          真(应用(笔::进入终端原始输入模式, {空值()})));
  应用(笔::退出终端原始输入模式, {空值()});
  fprintf(stderr, "%s", 可选文本(应用(笔::读取终端按键, {空值()})).c_str());
  _exit(0);
}

TEST(终端死亡, 重定向的标准输入不是终端) { EXPECT_EXIT(重定向后试终端(), testing::ExitedWithCode(0), "^000阴\\[\\]$"); }

// ---------------------------------------------------------------------------
// A pseudo-terminal stands in for the user's terminal: the child's standard
// input is the slave side, and it types into the master side itself, after
// raw mode is on (entering raw mode discards pending input).
// ---------------------------------------------------------------------------
struct 伪终端 {
  int 主 = -1, 从 = -1;
  伪终端() {
    主 = posix_openpt(O_RDWR | O_NOCTTY);
    if (主 < 0 || grantpt(主) != 0 || unlockpt(主) != 0) return;
    从 = open(ptsname(主), O_RDWR | O_NOCTTY);
  }
  ~伪终端() {
    if (从 >= 0) close(从);
    if (主 >= 0) close(主);
  }
};

static bool 是原始模式(int fd) {
  termios t;
  tcgetattr(fd, &t);
  return (t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 && (t.c_iflag & (ICRNL | IXON)) == 0 && t.c_cc[VMIN] == 1 &&
         t.c_cc[VTIME] == 0;
}

static std::string 键入并读取(int 主, const char* 键) {
  if (write(主, 键, strlen(键)) < 0) _exit(2);
  return 可选文本(应用(笔::读取终端按键, {空值()}));
}

static void 在伪终端上读键(const 伪终端& 端) {
  dup2(端.从, STDIN_FILENO);
  std::string 所得;
  所得 += 真(应用(笔::标准输入是终端, {空值()})) ? "终端/" : "非终端/";
  所得 += 真(应用(笔::进入终端原始输入模式, {空值()})) ? "阳" : "阴";
  所得 += 真(应用(笔::进入终端原始输入模式, {空值()})) ? "阳" : "阴";
  所得 += 是原始模式(STDIN_FILENO) ? "原始/" : "非原始/";
  应用(笔::退出终端原始输入模式, {空值()});
  所得 += 是原始模式(STDIN_FILENO) ? "仍原始/" : "已恢复/";
  应用(笔::进入终端原始输入模式, {空值()});
  所得 += 键入并读取(端.主, "a");
  所得 += 键入并读取(端.主, "中");
  所得 += 键入并读取(端.主, "\x1b[A");
  fprintf(stderr, "%s", 所得.c_str());
  // Leaves raw mode on: the exit handler must put the settings back.
  exit(0);
}

TEST(终端死亡, 原始模式读键并在退出时恢复) {
  伪终端 端;
  ASSERT_GE(端.从, 0) << "no pseudo-terminal";
  termios 原;
  ASSERT_EQ(tcgetattr(端.从, &原), 0);
  EXPECT_EXIT(在伪终端上读键(端), testing::ExitedWithCode(0),
              "^终端/阳阳原始/已恢复/阳\\[a\\]阳\\[中\\]阳\\[<1b>\\[A\\]$");
  termios 后;
  ASSERT_EQ(tcgetattr(端.从, &后), 0);
  EXPECT_EQ(后.c_lflag, 原.c_lflag);
  EXPECT_EQ(后.c_iflag, 原.c_iflag);
  EXPECT_EQ(后.c_cc[VMIN], 原.c_cc[VMIN]);
}
