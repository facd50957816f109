// Terminal input.
//
// Raw mode keeps the settings found on entry and puts them back on leaving
// and, through an exit handler, at every orderly end of the process, so a
// program that forgets to leave raw mode does not leave the terminal broken.
#include "终端.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

static 锦码值 可选结果(bool 有, 锦码值 串) { return 新元组({爻值(有), 串}); }

// ---------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------
锦码值 锦码_尝试读取标准输入行() {
  char* 缓冲 = nullptr;
  size_t 容量 = 0;
  ssize_t 读得 = getline(&缓冲, &容量, stdin);
  if (读得 < 0) {
    free(缓冲);
    return 可选结果(false, 新堆串(0));
  }
  size_t 长度 = static_cast<size_t>(读得);
  if (长度 > 0 && 缓冲[长度 - 1] == '\n') --长度;
  if (长度 > 0 && 缓冲[长度 - 1] == '\r') --长度;
  锦码值 行 = 新堆串(缓冲, 长度);
  free(缓冲);
  return 可选结果(true, 行);
}

锦码值 锦码_标准输入是终端() { return 爻值(isatty(STDIN_FILENO) == 1); }
锦码值 锦码_标准输出是终端() { return 爻值(isatty(STDOUT_FILENO) == 1); }

// ---------------------------------------------------------------------------
// Raw mode
// ---------------------------------------------------------------------------
static bool 已进入原始输入模式;
static termios 原终端设置;
static bool 已登记退出恢复;

static void 恢复终端输入模式() {
  if (!已进入原始输入模式) return;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &原终端设置);
  已进入原始输入模式 = false;
}

// Byte-at-a-time input without echo, signals or line editing; output
// processing stays on, so a written "\n" still starts a new line.
static termios 原始设置(termios 设置) {
  设置.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | INPCK | ISTRIP | ICRNL | IXON);
  设置.c_cflag |= CS8;
  设置.c_lflag &= ~static_cast<tcflag_t>(ECHOKE | ECHO | ISIG | ICANON | IEXTEN);
  设置.c_cc[VMIN] = 1;
  设置.c_cc[VTIME] = 0;
  return 设置;
}

锦码值 锦码_进入终端原始输入模式() {
  if (已进入原始输入模式) return 爻值(true);
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &原终端设置) != 0) return 爻值(false);
  termios 设置 = 原始设置(原终端设置);
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &设置) != 0) return 爻值(false);
  已进入原始输入模式 = true;
  if (!已登记退出恢复) {
    atexit(&恢复终端输入模式);
    已登记退出恢复 = true;
  }
  return 爻值(true);
}

锦码值 锦码_退出终端原始输入模式() {
  恢复终端输入模式();
  return 空值();
}

// ---------------------------------------------------------------------------
// Key presses
// ---------------------------------------------------------------------------
static constexpr size_t 按键最长 = 16;
// How long the rest of an escape sequence may take to arrive.
static constexpr int 转义序列等待毫秒 = 5;

// Bytes read into 区, retrying when interrupted; 0 at end of input or on
// failure.
static size_t 读入(char* 区, size_t 最多) {
  for (;;) {
    ssize_t n = read(STDIN_FILENO, 区, 最多);
    if (n > 0) return static_cast<size_t>(n);
    if (n < 0 && errno == EINTR) continue;
    return 0;
  }
}

// How many bytes after B complete its UTF-8 sequence.
static size_t 续字节数(unsigned char B) {
  if ((B & 0xE0) == 0xC0) return 1;
  if ((B & 0xF0) == 0xE0) return 2;
  if ((B & 0xF8) == 0xF0) return 3;
  return 0;
}

static size_t 读完字符(char* 区, size_t 已有, size_t 总长) {
  while (已有 < 总长) {
    size_t n = 读入(区 + 已有, 总长 - 已有);
    if (n == 0) break;
    已有 += n;
  }
  return 已有;
}

// An escape sequence is whatever follows ESC without a pause; a lone Escape
// press is the single byte once the pause has passed.
static size_t 读完转义序列(char* 区, size_t 已有) {
  while (已有 < 按键最长) {
    pollfd 等待{STDIN_FILENO, POLLIN, 0};
    if (poll(&等待, 1, 转义序列等待毫秒) <= 0) break;
    size_t n = 读入(区 + 已有, 按键最长 - 已有);
    if (n == 0) break;
    已有 += n;
  }
  return 已有;
}

锦码值 锦码_读取终端按键() {
  char 区[按键最长];
  if (读入(区, 1) == 0) return 可选结果(false, 新堆串(0));
  unsigned char 首 = static_cast<unsigned char>(区[0]);
  size_t 长度 = 首 == 27 ? 读完转义序列(区, 1) : 读完字符(区, 1, 1 + 续字节数(首));
  return 可选结果(true, 新堆串(区, 长度));
}
