// Running outside programs to completion.
//
// Each call builds the argument vector over the strings' own bytes, starts
// the child with posix_spawnp, file actions that set up its standard streams
// and attributes that give it the default signal dispositions, captures or discards what it writes, and waits for it.
// Every descriptor opened here is closed and every child started is waited for before a call returns or stops the
// program.
#include "子进程.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "运行时支持库/核心/平台.h"
#include "信号.h"
#include "描述符.h"
#include "进度行.h"
#include "堆上读入.h"

extern char** environ;

static constexpr char 空设备[] = "/dev/null";

// ---------------------------------------------------------------------------
// Argument vector
// ---------------------------------------------------------------------------
// Slot 0 the command, then the arguments, then the end marker; each slot
// points at a string's own NUL-terminated bytes, so an argument holding a
// zero byte simply ends there.
static char** 新参数向量(锦码值 命令, 锦码值 参数数组) {
  uint64_t n = 锦码_数组长度(参数数组);
  // n + 2 pointer slots must be countable in bytes.
  if (n >= (UINT64_C(1) << 61) - 2) 报错并中止("子进程参数过多");
  auto** 向量 = static_cast<char**>(malloc((n + 2) * sizeof(char*)));
  if (!向量) 报错并中止("无法分配子进程参数数组");
  向量[0] = 串字节(命令);
  const 锦码值* 参数 = 锦码_数组元素(参数数组);
  for (uint64_t i = 0; i < n; ++i) 向量[i + 1] = 串字节(参数[i]);
  向量[n + 1] = nullptr;
  return 向量;
}

// ---------------------------------------------------------------------------
// Descriptors and spawning
// ---------------------------------------------------------------------------
static void 关闭端(int* 端) {
  if (*端 >= 0) {
    close(*端);
    *端 = -1;
  }
}

// A process started without some of its standard descriptors gets pipe
// ends numbered 0, 1 or 2, which the child's file actions would overwrite or
// close while setting up its streams; such an end moves above them.
static bool 移到标准描述符之上(int* 端) {
  if (*端 > STDERR_FILENO) return true;
  int 新端 = fcntl(*端, F_DUPFD, STDERR_FILENO + 1);
  if (新端 < 0) return false;
  close(*端);
  *端 = 新端;
  return true;
}

// A larger pipe lets a fast child write on while we copy, and gives fewer,
// larger reads. Where the system has no such setting, or refuses the size,
// the pipe keeps its own.
static void 加大管道([[maybe_unused]] int 端) {
#if 锦码_可设管道容量
  fcntl(端, F_SETPIPE_SZ, static_cast<int>(读取空间));
#endif
}

// A pipe whose ends are close-on-exec (the child gets only the duplicates
// the file actions make) and whose read end never blocks. Returns 0 or the
// error number; on failure both ends are closed and -1.
static int 创建捕获管道(int 端[2]) {
  if (pipe(端) != 0) {
    int 错误 = errno;
    端[0] = 端[1] = -1;
    return 错误;
  }
  if (移到标准描述符之上(&端[0]) && 移到标准描述符之上(&端[1]) && 添加描述符标志(端[0], F_GETFD, F_SETFD, FD_CLOEXEC) &&
      添加描述符标志(端[1], F_GETFD, F_SETFD, FD_CLOEXEC) && 添加描述符标志(端[0], F_GETFL, F_SETFL, O_NONBLOCK)) {
    加大管道(端[0]);
    return 0;
  }
  int 错误 = errno;
  关闭端(&端[0]);
  关闭端(&端[1]);
  return 错误;
}

// Every child starts with the default signal dispositions and nothing
// blocked, whatever the runtime ignores or holds back for itself.
static int 初始化默认信号属性(posix_spawnattr_t* 属性) {
  int 错误 = posix_spawnattr_init(属性);
  if (错误) return 错误;
  sigset_t 默认处置, 屏蔽;
  设置子进程默认信号(&默认处置, &屏蔽);
  错误 = posix_spawnattr_setsigdefault(属性, &默认处置);
  if (!错误) 错误 = posix_spawnattr_setsigmask(属性, &屏蔽);
  if (!错误) 错误 = posix_spawnattr_setflags(属性, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  if (错误) posix_spawnattr_destroy(属性);
  return 错误;
}

// Spawns 命令 with the file actions 记录动作 writes, the default signal
// attributes and the process's environment. The actions and attributes are
// released whatever happens. Returns 0 or the error number.
template <typename 动作记录>
static int 按动作派生(const char* 命令, char** 向量, pid_t* 进程, 动作记录 记录动作) {
  posix_spawnattr_t 属性;
  int 错误 = 初始化默认信号属性(&属性);
  if (错误) return 错误;
  posix_spawn_file_actions_t 动作;
  错误 = posix_spawn_file_actions_init(&动作);
  if (!错误) {
    错误 = 记录动作(&动作);
    if (!错误) 错误 = posix_spawnp(进程, 命令, &动作, &属性, 向量, environ);
    posix_spawn_file_actions_destroy(&动作);
  }
  posix_spawnattr_destroy(&属性);
  return 错误;
}

// Duplicates a pipe's write end onto the child's descriptor 目标 and closes
// the pipe's own ends there.
static int 记录管道到(posix_spawn_file_actions_t* 动作, const int 端[2], int 目标) {
  int 错误 = posix_spawn_file_actions_adddup2(动作, 端[1], 目标);
  if (!错误) 错误 = posix_spawn_file_actions_addclose(动作, 端[0]);
  if (!错误 && 端[1] != 目标) 错误 = posix_spawn_file_actions_addclose(动作, 端[1]);
  return 错误;
}

// The child reads /dev/null and writes into two fresh pipes, whose read ends
// come back in 输出读端 and 错误读端 (-1 unless the spawn worked).
static int 派生捕获进程(const char* 命令, char** 向量, pid_t* 进程, int* 输出读端, int* 错误读端) {
  int 输出[2], 错误管道[2];
  *输出读端 = *错误读端 = -1;
  int 错误 = 创建捕获管道(输出);
  if (错误) return 错误;
  错误 = 创建捕获管道(错误管道);
  if (错误) {
    关闭端(&输出[0]);
    关闭端(&输出[1]);
    return 错误;
  }
  错误 = 按动作派生(命令, 向量, 进程, [&](posix_spawn_file_actions_t* 动作) {
    int e = posix_spawn_file_actions_addopen(动作, STDIN_FILENO, 空设备, O_RDONLY, 0);
    if (!e) e = 记录管道到(动作, 输出, STDOUT_FILENO);
    if (!e) e = 记录管道到(动作, 错误管道, STDERR_FILENO);
    return e;
  });
  关闭端(&输出[1]);
  关闭端(&错误管道[1]);
  if (错误) {
    关闭端(&输出[0]);
    关闭端(&错误管道[0]);
    return 错误;
  }
  *输出读端 = 输出[0];
  *错误读端 = 错误管道[0];
  return 0;
}

// All three standard streams of the child are /dev/null.
static int 派生静默进程(const char* 命令, char** 向量, pid_t* 进程) {
  return 按动作派生(命令, 向量, 进程, [](posix_spawn_file_actions_t* 动作) {
    int e = posix_spawn_file_actions_addopen(动作, STDIN_FILENO, 空设备, O_RDONLY, 0);
    if (!e) e = posix_spawn_file_actions_addopen(动作, STDOUT_FILENO, 空设备, O_WRONLY, 0);
    if (!e) e = posix_spawn_file_actions_addopen(动作, STDERR_FILENO, 空设备, O_WRONLY, 0);
    return e;
  });
}

static void 报告派生失败(锦码值 命令, int 错误) {
  fprintf(stderr, "派生子进程失败： %s: %s\n", 串字节(命令), strerror(错误));
}

// Waits for the child, again after an interruption. Returns 0 or the error.
static int 等待子进程(pid_t 进程, int* 状态) {
  while (waitpid(进程, 状态, 0) < 0)
    if (errno != EINTR) return errno;
  return 0;
}

static bool 正常退出且为零(int 状态) { return WIFEXITED(状态) && WEXITSTATUS(状态) == 0; }

// A child ended by signal s gives 128 + s, otherwise its exit status.
static int64_t 退出码(int 状态) { return WIFSIGNALED(状态) ? 128 + WTERMSIG(状态) : WEXITSTATUS(状态); }

// ---------------------------------------------------------------------------
// Capture
// ---------------------------------------------------------------------------
// The standard output is read straight into its string at the heap's
// allocation pointer (堆上读入.h), so it is never copied; the standard
// error, usually short, gathers in a buffer from the platform's allocator
// and is copied after it, its room made in the same steps.

// Ends of a capture that are not the platform's errors (those are > 0).
enum : int { 输出过长 = -1, 主堆已满 = -2 };

struct 捕获去处 {
  堆上读入 读入;  // 读入.字节 is the buffer when not on the heap
  bool 在堆上;
};

// Returns 0, 主堆已满 or ENOMEM.
static int 腾出空间(捕获去处* 去处) {
  堆上读入* 读入 = &去处->读入;
  if (读入->可写 >= 最少可写) return 0;
  if (去处->在堆上) return 腾出读入空间(读入) ? 0 : 主堆已满;
  uint64_t 想要 = 想要长度(读入->长度);
  uint64_t 容量 = 读入->长度 + 读入->可写;
  容量 = 2 * 容量 > 想要 ? 2 * 容量 : 想要;
  void* 新 = realloc(读入->字节, 容量);
  if (!新) return ENOMEM;
  读入->字节 = static_cast<char*>(新);
  读入->可写 = 容量 - 读入->长度;
  return 0;
}

// Reads the end until it would block; at end of file the end is closed.
// Returns 0, the error number, or one of the capture's own ends.
static int 排空(int* 端, 捕获去处* 去处) {
  堆上读入* 读入 = &去处->读入;
  for (;;) {
    if (读入->长度 > 字节串长度上限) return 输出过长;
    int 错误 = 腾出空间(去处);
    if (错误) return 错误;
    ssize_t n = read(*端, 读入->字节 + 读入->长度, 读入->可写);
    if (n > 0) {
      已读入(读入, static_cast<uint64_t>(n));
    } else if (n == 0) {
      关闭端(端);
      return 0;
    } else if (errno != EINTR) {
      return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
    }
  }
}

// Drains both pipes from one poll loop, so a child filling one of them while
// the other is quiet never blocks against us. For a named command on a
// terminal the poll also wakes when the live line is due (进度行.cpp); the
// line is erased before the loop returns. Both ends are closed when it
// returns. Returns 0 or the loop's error (see 排空).
static int 捕获输出(int 端[2], 捕获去处 去处[2]) {
  int 错误 = 0;
  进度行 进度 = 开始进度行();
  while (!错误 && (端[0] >= 0 || 端[1] >= 0)) {
    刷新进度行(&进度);
    pollfd 等待[2] = {{端[0], POLLIN, 0}, {端[1], POLLIN, 0}};
    if (poll(等待, 2, 进度行等待毫秒(&进度)) < 0) {
      if (errno != EINTR) 错误 = errno;
      continue;
    }
    for (int i = 0; i < 2 && !错误; ++i) {
      if (端[i] < 0 || 等待[i].revents == 0) continue;
      if (等待[i].revents & POLLNVAL)
        错误 = EBADF;
      else if (等待[i].revents & (POLLIN | POLLHUP | POLLERR))
        错误 = 排空(&端[i], &去处[i]);
    }
  }
  结束进度行(&进度);
  关闭端(&端[0]);
  关闭端(&端[1]);
  return 错误;
}

// An output past the string limit: reading stopped (the child, its pipes
// closed, has been waited for), and the report names the command.
[[noreturn]] static void 报告输出过长(锦码值 命令, const 捕获去处 去处[2]) {
  fprintf(stderr, "子进程的%s超过字节串长度上限 %llu 字节，已停止读取： %s\n",
          去处[0].读入.长度 > 字节串长度上限 ? "标准输出" : "错误输出", static_cast<unsigned long long>(字节串长度上限),
          串字节(命令));
  free(去处[1].读入.字节);
  报错并中止("字节串长度超过运行时上限");
}

// Whether the heap makes room for the triple, the standard output already
// in place at the allocation pointer, and leaves the program room with it.
static bool 放得下输出(const 捕获去处 去处[2]) {
  uint64_t 槽数 = 堆串槽数(去处[0].读入.长度 + 1) + 堆串槽数(去处[1].读入.长度 + 1) + 3;
  return (锦码_放得下(锦码_当前分配指针, 槽数) || 锦码_尝试扩展当前堆(槽数)) &&
         留得下串({去处[0].读入.长度, 去处[1].读入.长度}, 3);
}

锦码值 锦码_同步运行子进程并获取输出(锦码值 命令, 锦码值 参数数组) {
  char** 向量 = 新参数向量(命令, 参数数组);
  捕获去处 去处[2];
  开始堆上读入(&去处[0].读入);
  去处[0].在堆上 = true;
  去处[1].读入.字节 = static_cast<char*>(malloc(最少可写));
  去处[1].读入.长度 = 0;
  去处[1].读入.可写 = 最少可写;
  去处[1].在堆上 = false;
  if (!去处[1].读入.字节) {
    free(向量);
    报错并中止("无法分配子进程输出缓冲区");
  }
  pid_t 进程;
  int 端[2];
  int 错误 = 派生捕获进程(串字节(命令), 向量, &进程, &端[0], &端[1]);
  free(向量);
  if (错误) {
    报告派生失败(命令, 错误);
    free(去处[1].读入.字节);
    报错并中止("派生子进程失败");
  }
  int 循环错误 = 捕获输出(端, 去处);
  停止读入预填(&去处[0].读入);
  int 状态 = 0;
  int 等待错误 = 等待子进程(进程, &状态);
  if (循环错误 == 输出过长) 报告输出过长(命令, 去处);
  if (循环错误 > 0 || 等待错误) {
    fprintf(stderr, "子进程输入输出失败： %s\n", strerror(循环错误 > 0 ? 循环错误 : 等待错误));
    free(去处[1].读入.字节);
    报错并中止("子进程执行失败");
  }
  if (循环错误 == 主堆已满 || !放得下输出(去处)) {
    撤销读入(&去处[0].读入);
    free(去处[1].读入.字节);
    return 空值();
  }
  锦码值 标准输出 = 封存读入(&去处[0].读入);
  锦码值 标准错误 = 新堆串(去处[1].读入.字节, 去处[1].读入.长度);
  free(去处[1].读入.字节);
  return 新元组({爻值(正常退出且为零(状态)), 标准输出, 标准错误});
}

锦码值 锦码_同步运行子进程(锦码值 命令, 锦码值 参数数组) {
  char** 向量 = 新参数向量(命令, 参数数组);
  pid_t 进程;
  int 错误 = 派生静默进程(串字节(命令), 向量, &进程);
  free(向量);
  if (错误) {
    报告派生失败(命令, 错误);
    return 爻值(false);
  }
  int 状态 = 0;
  错误 = 等待子进程(进程, &状态);
  if (错误) {
    fprintf(stderr, "等待子进程失败： %s\n", strerror(错误));
    return 爻值(false);
  }
  return 爻值(正常退出且为零(状态));
}

// ---------------------------------------------------------------------------
// Runs that give the exit code
// ---------------------------------------------------------------------------
struct 运行结局 {
  int 派生错误;
  int 等待错误;
  int 状态;
};

// Spawns with standard input from /dev/null or inherited, the outputs
// inherited, and waits. Failures have been reported when it returns.
static 运行结局 运行并等待(锦码值 命令, 锦码值 参数数组, bool 标准输入接空设备) {
  char** 向量 = 新参数向量(命令, 参数数组);
  pid_t 进程;
  int 错误 = 按动作派生(串字节(命令), 向量, &进程, [&](posix_spawn_file_actions_t* 动作) {
    return 标准输入接空设备 ? posix_spawn_file_actions_addopen(动作, STDIN_FILENO, 空设备, O_RDONLY, 0) : 0;
  });
  free(向量);
  if (错误) {
    报告派生失败(命令, 错误);
    return {错误, 0, 0};
  }
  int 状态 = 0;
  错误 = 等待子进程(进程, &状态);
  if (错误) fprintf(stderr, "等待子进程失败： %s\n", strerror(错误));
  return {0, 错误, 状态};
}

锦码值 锦码_同步运行子进程并传递输出(锦码值 命令, 锦码值 参数数组) {
  运行结局 结局 = 运行并等待(命令, 参数数组, true);
  if (结局.派生错误) return 整数值(结局.派生错误);
  if (结局.等待错误) return 整数值(结局.等待错误);
  return 整数值(退出码(结局.状态));
}

锦码值 锦码_同步运行子进程并继承标准流(锦码值 命令, 锦码值 参数数组) {
  运行结局 结局 = 运行并等待(命令, 参数数组, false);
  if (结局.派生错误) return 整数值(127);
  if (结局.等待错误) return 整数值(1);
  return 整数值(退出码(结局.状态));
}
