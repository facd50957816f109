// Signals.
//
// The window of deferred termination blocks the signals rather than catching
// them: no system call of the runtime is then interrupted, a child started
// inside the window still gets them at their default (its mask is reset when
// it is spawned), and one that arrives stays pending until it is asked for.
#include "信号.h"

#include <cstring>

namespace {

struct 终止信号 {
  int 编号;
  const char* 名字;
};

// In the order they are looked for when several are pending.
const 终止信号 终止信号表[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

bool 窗口已开;
sigset_t 窗口前屏蔽;
const 终止信号* 已收到;

sigset_t 终止信号集() {
  sigset_t 集;
  sigemptyset(&集);
  for (const 终止信号& 信号 : 终止信号表) sigaddset(&集, 信号.编号);
  return 集;
}

// Takes every pending one, so none is delivered when the window closes; the
// first found is the one remembered.
void 收取待决信号() {
  sigset_t 待决;
  if (sigpending(&待决) != 0) return;
  for (const 终止信号& 信号 : 终止信号表) {
    if (sigismember(&待决, 信号.编号) != 1) continue;
    sigset_t 单个;
    sigemptyset(&单个);
    sigaddset(&单个, 信号.编号);
    int 收到;
    sigwait(&单个, &收到);
    if (!已收到) 已收到 = &信号;
  }
}

}  // namespace

void 设置子进程默认信号(sigset_t* 默认处置, sigset_t* 屏蔽) {
  sigfillset(默认处置);
  sigemptyset(屏蔽);
}

锦码值 锦码_推迟终止信号() {
  if (!窗口已开) {
    sigset_t 集 = 终止信号集();
    sigprocmask(SIG_BLOCK, &集, &窗口前屏蔽);
    窗口已开 = true;
  }
  return 空值();
}

锦码值 锦码_收到的终止信号() {
  if (窗口已开) 收取待决信号();
  return 已收到 ? 静态串(已收到->名字, strlen(已收到->名字)) : 静态串("");
}

锦码值 锦码_结束推迟终止信号() {
  锦码值 名字 = 锦码_收到的终止信号();
  if (窗口已开 && !已收到) {
    sigprocmask(SIG_SETMASK, &窗口前屏蔽, nullptr);
    窗口已开 = false;
  }
  return 名字;
}
