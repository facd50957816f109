#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "测试环境.h"
#include "标准库/操作系统/子进程.h"
#include "运行时支持库/服务/信号.h"
#include "运行时支持库/核心/启动.h"

namespace 子进程 = 标准库::操作系统::子进程;

static void (*处置(int 信号))(int) {
  struct sigaction 现行;
  sigaction(信号, nullptr, &现行);
  return 现行.sa_handler;
}

TEST(信号, 运行时忽略管道破裂) { EXPECT_EQ(处置(SIGPIPE), SIG_IGN); }

// Started with SIGCHLD ignored, no wait could see a child's status.
TEST(信号死亡, 启动时恢复子进程信号的默认处置) {
  EXPECT_EXIT(
      {
        signal(SIGCHLD, SIG_IGN);
        设置运行时信号处置();
        锦码值 r = 应用(子进程::获取输出, {静态串("true"), 罄值()});
        _exit(真(元素(r, 0)) && 处置(SIGCHLD) == SIG_DFL ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// What the runtime ignores or holds back is never the child's: here SIGPIPE
// (the runtime's), SIGHUP (inherited) and the three blocked in the window.
static void 在窗口中报告子进程的信号状态() {
  signal(SIGHUP, SIG_IGN);
  锦码_推迟终止信号();
  const 锦码值 实参们[] = {静态串("-E"), 静态串("^Sig(Blk|Ign):"), 静态串("/proc/self/status")};
  锦码值 r = 应用(子进程::获取输出, {静态串("grep"), 锦码_值转列(实参们, 3)});
  fputs(文本(元素(r, 1)).c_str(), stderr);
  _exit(0);
}

// Signals 1 to 31 only: 32 and up belong to the C library's own threads,
// which its spawn leaves as it likes.
TEST(信号死亡, 子进程以默认处置和空屏蔽启动) {
  EXPECT_EXIT(在窗口中报告子进程的信号状态(), testing::ExitedWithCode(0),
              "^SigBlk:\t0{16}\nSigIgn:\t[0-9a-f]{8}[08]0{7}\n$");
}

// A signal that arrives in the window waits to be asked for, and the window
// stays open once one has come: the program's answer to it runs protected.
TEST(信号死亡, 窗口中到达的信号留待询问) {
  EXPECT_EXIT(
      {
        锦码_推迟终止信号();
        fprintf(stderr, "[%s]", 文本(锦码_收到的终止信号()).c_str());
        kill(getpid(), SIGHUP);
        kill(getpid(), SIGTERM);
        fprintf(stderr, "[%s]", 文本(锦码_收到的终止信号()).c_str());
        fprintf(stderr, "[%s]", 文本(锦码_结束推迟终止信号()).c_str());
        kill(getpid(), SIGINT);
        fprintf(stderr, "[%s]\n", 文本(锦码_收到的终止信号()).c_str());
        _exit(0);
      },
      testing::ExitedWithCode(0), "^\\[\\]\\[SIGTERM\\]\\[SIGTERM\\]\\[SIGTERM\\]\n$");
}

// A long capture runs a helper thread beside the runtime's own; a signal the
// window holds back must wait there too, not end the process through it.
static void 在窗口中捕获长输出并报告收到的信号() {
  锦码_推迟终止信号();
  const 锦码值 实参们[] = {静态串("-c"),
                           静态串("head -c 16777216 /dev/zero; kill -TERM $PPID; head -c 16777216 /dev/zero")};
  锦码值 r = 应用(子进程::获取输出, {静态串("/bin/sh"), 锦码_值转列(实参们, 2)});
  fprintf(stderr, "[%llu]", static_cast<unsigned long long>(串长(元素(r, 1))));
  fprintf(stderr, "[%s]\n", 文本(锦码_收到的终止信号()).c_str());
  _exit(0);
}

TEST(信号死亡, 长输出捕获期间到达的信号同样留待询问) {
  EXPECT_EXIT(在窗口中捕获长输出并报告收到的信号(), testing::ExitedWithCode(0), "^\\[33554432\\]\\[SIGTERM\\]\n$");
}

TEST(信号死亡, 无信号到达时结束窗口恢复默认效果) {
  EXPECT_EXIT(
      {
        锦码_推迟终止信号();
        if (串长(锦码_结束推迟终止信号()) != 0) _exit(1);
        kill(getpid(), SIGTERM);
        _exit(0);
      },
      testing::KilledBySignal(SIGTERM), "");
}
