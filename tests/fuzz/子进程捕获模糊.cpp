// 获取输出 on a real child: sh -c printing the input's bytes, any bytes, in
// turns to its standard output and its standard error, some rounds over,
// then ending with an exit status or a signal. Both texts arrive byte for
// byte, the success flag and the exit code say how the child ended, and no
// descriptor and no child are left behind (the child's first line is its
// process id, so that the harness can tell it has been waited for).
//
// The input: byte 0 how the child ends, byte 1 the size of each turn, byte
// 2 the rounds, byte 3 where the rest splits into the standard output's
// bytes and the standard error's. Only the first 4096 bytes of the rest are
// printed, which keeps the script within what one argument may hold.
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>

#include "模糊公用.h"
#include "标准库/操作系统/子进程.h"
#include "运行时支持库/服务/列.h"

namespace 子进程 = 标准库::操作系统::子进程;

static constexpr size_t 最多打印字节 = 4096;

// Signals whose default action ends the child without a core file.
static constexpr int 终止信号[] = {SIGHUP, SIGINT, SIGKILL, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM};

struct 结束方式 {
  int 退出状态;  // when 信号 is 0
  int 信号;
  std::string 脚本() const {
    return 信号 ? "kill -" + std::to_string(信号) + " $$" : "exit " + std::to_string(退出状态);
  }
  int64_t 退出码() const { return 信号 ? 128 + 信号 : 退出状态; }
};

static 结束方式 结束方式于(uint8_t 字节) {
  if (字节 < 200) return {字节, 0};
  return {0, 终止信号[(字节 - 200) % std::size(终止信号)]};
}

// A printf of the bytes, each as an octal escape, so that no byte is the
// shell's or printf's to interpret.
static std::string 打印(std::string_view 字节, const char* 重定向) {
  std::string 命令 = "printf '";
  for (unsigned char b : 字节) {
    char 转义[5];
    snprintf(转义, sizeof 转义, "\\%03o", b);
    命令 += 转义;
  }
  return 命令 + "'" + 重定向 + "\n";
}

static std::string 轮流打印(std::string_view 输出, std::string_view 错误, size_t 每次) {
  std::string 脚本;
  for (size_t 处 = 0; 处 < 输出.size() || 处 < 错误.size(); 处 += 每次) {
    if (处 < 输出.size()) 脚本 += 打印(输出.substr(处, 每次), "");
    if (处 < 错误.size()) 脚本 += 打印(错误.substr(处, 每次), " >&2");
  }
  return 脚本;
}

static 锦码值 壳参数(const std::string& 脚本) {
  锦码值 参数[2] = {静态串("-c"), 新堆串(脚本.data(), 脚本.size())};
  return 锦码_值转列(参数, 2);
}

static size_t 描述符数() {
  size_t 数 = 0;
  DIR* 目录 = opendir("/dev/fd");
  必须(目录 != nullptr);
  while (readdir(目录)) ++数;
  closedir(目录);
  return 数;
}

// The child, whose process id began its standard output, has been waited
// for, and no other child is left to be: only one of the sanitizer's own
// helpers (the symbolizer) may still run.
static bool 已等待(pid_t 进程) {
  int 状态;
  return kill(进程, 0) == -1 && errno == ESRCH && waitpid(-1, &状态, WNOHANG) <= 0;
}

static std::string 重复(std::string_view 字节, int 次数) {
  std::string 全部;
  for (int i = 0; i < 次数; ++i) 全部 += 字节;
  return 全部;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* 数据, size_t 长度) {
  if (长度 < 4) return 0;
  时而回收();
  结束方式 结束 = 结束方式于(数据[0]);
  size_t 每次 = size_t{数据[1]} + 1;
  int 轮数 = 数据[2] % 8 + 1;
  std::string_view 余下(reinterpret_cast<const char*>(数据) + 4, std::min<size_t>(长度 - 4, 最多打印字节));
  size_t 分处 = 余下.size() * 数据[3] / 255;
  std::string_view 输出 = 余下.substr(0, 分处), 错误 = 余下.substr(分处);
  std::string 脚本 = "echo $$\ni=0\nwhile [ $i -lt " + std::to_string(轮数) + " ]; do\n" + 轮流打印(输出, 错误, 每次) +
                     "i=$((i+1))\ndone\n" + 结束.脚本() + "\n";

  size_t 之前 = 描述符数();
  锦码值 三元组 = 应用(子进程::获取输出, {静态串("/bin/sh"), 壳参数(脚本)});
  std::string_view 标准输出 = 字节视图(元素(三元组, 1));
  size_t 行尾 = 标准输出.find('\n');
  必须(行尾 != std::string_view::npos);
  必须(已等待(static_cast<pid_t>(atol(std::string(标准输出.substr(0, 行尾)).c_str()))));
  必须(真(元素(三元组, 0)) == (结束.退出码() == 0));
  必须(标准输出.substr(行尾 + 1) == 重复(输出, 轮数));
  必须(字节视图(元素(三元组, 2)) == 重复(错误, 轮数));
  必须(描述符数() == 之前);

  锦码值 退出码 = 应用(子进程::运行并传递输出, {静态串("/bin/sh"), 壳参数(结束.脚本())});
  必须(整数(退出码) == 结束.退出码());
  必须(描述符数() == 之前);
  return 0;
}
