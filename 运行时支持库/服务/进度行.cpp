// The live elapsed-time line of a long captured command.
//
// The capture loop of 子进程.cpp opens a line for each capture, wakes its
// poll when the line is due and closes the line before it returns; all the
// line's writing lives here. Every draw begins with a carriage return and
// erase-line, and so does the final erase, so the terminal keeps nothing of
// the line once the step's own report is written. A signal that ends the
// process while the line is drawn erases it first.
#include "进度行.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

static constexpr int64_t 显示前毫秒数 = 2000;
static constexpr int 默认列数 = 80;
// A longer line says nothing more; the bound keeps the text's buffer fixed.
static constexpr int 最多列数 = 240;
static constexpr char 回到行首并擦除[] = "\r\033[K";
static constexpr char 省略号[] = "…";

// The name the next capture takes, from the platform's allocator.
static char* 待用步骤名 = nullptr;

锦码值 锦码_命名下一条捕获命令(锦码值 步骤名) {
  free(待用步骤名);
  // Without memory the command simply runs without its line.
  待用步骤名 = strndup(串字节(步骤名), 串长(步骤名));
  return 空值();
}

static int64_t 现在毫秒() {
  timespec 时刻;
  clock_gettime(CLOCK_MONOTONIC, &时刻);
  return static_cast<int64_t>(时刻.tv_sec) * 1000 + 时刻.tv_nsec / 1000000;
}

// Standard error when it is a terminal, else standard output when it is
// one; null when neither is, or when the terminal is of the kind "dumb",
// which prints the erase sequence as text.
static FILE* 能擦除行的终端() {
  const char* 终端类型 = getenv("TERM");
  if (终端类型 && strcmp(终端类型, "dumb") == 0) return nullptr;
  if (isatty(STDERR_FILENO)) return stderr;
  if (isatty(STDOUT_FILENO)) return stdout;
  return nullptr;
}

static int 终端列数(FILE* 终端) {
  winsize 大小;
  if (ioctl(fileno(终端), TIOCGWINSZ, &大小) != 0 || 大小.ws_col == 0) return 默认列数;
  return 大小.ws_col < 最多列数 ? 大小.ws_col : 最多列数;
}

// ---------------------------------------------------------------------------
// The text
// ---------------------------------------------------------------------------
static bool 是续字节(unsigned char 字节) { return (字节 & 0xC0) == 0x80; }

// One column for ASCII, two for any other character (wide or not, so that
// the line never wraps); continuation bytes take none.
static int 列宽(const char* 字节, size_t 长度) {
  int 宽 = 0;
  for (size_t i = 0; i < 长度; ++i) {
    auto 字 = static_cast<unsigned char>(字节[i]);
    宽 += 字 < 0x80 ? 1 : 是续字节(字) ? 0 : 2;
  }
  return 宽;
}

// The name up to its first control character, which would break the line.
static size_t 可显示长度(const char* 名) {
  size_t n = 0;
  while (名[n] && static_cast<unsigned char>(名[n]) >= 0x20 && 名[n] != 0x7F) ++n;
  return n;
}

// The longest leading run of whole characters within 可用 columns.
static size_t 截到列宽(const char* 名, size_t 长度, int 可用) {
  size_t 保留 = 0;
  int 宽 = 0;
  while (保留 < 长度) {
    size_t 下一 = 保留 + 1;
    while (下一 < 长度 && 是续字节(static_cast<unsigned char>(名[下一]))) ++下一;
    宽 += 列宽(名 + 保留, 下一 - 保留);
    if (宽 > 可用) break;
    保留 = 下一;
  }
  return 保留;
}

static void 格式化用时(char* 缓冲, size_t 容量, int64_t 秒数) {
  if (秒数 < 60)
    snprintf(缓冲, 容量, "，已用时 %" PRId64 " 秒", 秒数);
  else if (秒数 < 3600)
    snprintf(缓冲, 容量, "，已用时 %" PRId64 " 分 %02" PRId64 " 秒", 秒数 / 60, 秒数 % 60);
  else
    snprintf(缓冲, 容量, "，已用时 %" PRId64 " 小时 %02" PRId64 " 分 %02" PRId64 " 秒", 秒数 / 3600, 秒数 / 60 % 60,
             秒数 % 60);
}

size_t 进度行文字(char* 缓冲, size_t 容量, const char* 步骤名, int64_t 秒数, int 列数) {
  char 用时[96];
  格式化用时(用时, sizeof 用时, 秒数);
  int 可用 = 列数 - 1 - 列宽(用时, strlen(用时));
  size_t 名长 = 可显示长度(步骤名);
  const char* 标记 = "";
  if (列宽(步骤名, 名长) > 可用) {
    可用 -= 列宽(省略号, sizeof 省略号 - 1);
    名长 = 截到列宽(步骤名, 名长, 可用);
    标记 = 省略号;
  }
  int n = 可用 < 0 ? 0 : snprintf(缓冲, 容量, "%.*s%s%s", static_cast<int>(名长), 步骤名, 标记, 用时);
  if (n <= 0) {
    if (容量) 缓冲[0] = '\0';
    return 0;
  }
  return static_cast<size_t>(n) < 容量 ? static_cast<size_t>(n) : 容量 - 1;
}

// ---------------------------------------------------------------------------
// A signal that ends the process while the line is drawn
// ---------------------------------------------------------------------------
// The signals whose default action ends the process; only those left at the
// default are taken over, so an ignored one stays ignored.
static constexpr int 终止信号[] = {SIGINT, SIGTERM, SIGHUP};
static struct sigaction 原处置[std::size(终止信号)];
static bool 已接管[std::size(终止信号)];
static volatile sig_atomic_t 画着行的描述符 = -1;

// Erases the line, then lets the signal end the process as it would have:
// with its default disposition back it is delivered as the handler returns.
static void 擦行后终止(int 信号) {
  ssize_t 已写 = write(画着行的描述符, 回到行首并擦除, sizeof 回到行首并擦除 - 1);
  (void)已写;
  signal(信号, SIG_DFL);
  raise(信号);
}

static void 接管终止信号(FILE* 终端) {
  画着行的描述符 = fileno(终端);
  struct sigaction 擦行 = {};
  擦行.sa_handler = 擦行后终止;
  sigemptyset(&擦行.sa_mask);
  for (size_t i = 0; i < std::size(终止信号); ++i) {
    已接管[i] = sigaction(终止信号[i], nullptr, &原处置[i]) == 0 && 原处置[i].sa_handler == SIG_DFL;
    if (已接管[i]) sigaction(终止信号[i], &擦行, nullptr);
  }
}

static void 交还终止信号() {
  for (size_t i = 0; i < std::size(终止信号); ++i) {
    if (已接管[i]) sigaction(终止信号[i], &原处置[i], nullptr);
    已接管[i] = false;
  }
  画着行的描述符 = -1;
}

// ---------------------------------------------------------------------------
// The line of one capture
// ---------------------------------------------------------------------------
进度行 开始进度行() {
  进度行 行 = {待用步骤名, nullptr, 现在毫秒(), -1};
  待用步骤名 = nullptr;
  if (行.步骤名) 行.终端 = 能擦除行的终端();
  if (!行.终端) {
    free(行.步骤名);
    行.步骤名 = nullptr;
  }
  return 行;
}

int 进度行等待毫秒(const 进度行* 行) {
  if (!行->步骤名) return -1;
  int64_t 已过 = 现在毫秒() - 行->开始毫秒;
  int64_t 下次 = 已过 < 显示前毫秒数 ? 显示前毫秒数 : (已过 / 1000 + 1) * 1000;
  return static_cast<int>(下次 - 已过);
}

// Results of writing are ignored, as for every console write.
static void 写终端(FILE* 终端, const char* 字节, size_t 长度) {
  fwrite(字节, 1, 长度, 终端);
  fflush(终端);
}

void 刷新进度行(进度行* 行) {
  if (!行->步骤名) return;
  int64_t 已过 = 现在毫秒() - 行->开始毫秒;
  if (已过 < 显示前毫秒数 || 已过 / 1000 == 行->已显示秒数) return;
  if (行->已显示秒数 < 0) 接管终止信号(行->终端);
  行->已显示秒数 = 已过 / 1000;
  char 文字[sizeof 回到行首并擦除 + 最多列数 * 4];
  memcpy(文字, 回到行首并擦除, sizeof 回到行首并擦除 - 1);
  size_t 前缀 = sizeof 回到行首并擦除 - 1;
  size_t n = 进度行文字(文字 + 前缀, sizeof 文字 - 前缀, 行->步骤名, 行->已显示秒数, 终端列数(行->终端));
  写终端(行->终端, 文字, 前缀 + n);
}

void 结束进度行(进度行* 行) {
  if (行->已显示秒数 >= 0) {
    写终端(行->终端, 回到行首并擦除, sizeof 回到行首并擦除 - 1);
    交还终止信号();
  }
  free(行->步骤名);
  *行 = {nullptr, nullptr, 0, -1};
}
