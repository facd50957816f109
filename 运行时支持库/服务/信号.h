// What the runtime does with the platform's signals beyond its own
// dispositions at start-up (启动.h): the ones every child starts with, and a
// window in which the signals that ask a process to end are held back until
// the program has brought its work to a safe point.
#pragma once
#include <signal.h>

#include "锦码.h"

// The signal set and mask a child starts with: every disposition at its
// default and nothing blocked, whatever the runtime holds back or ignores.
void 设置子进程默认信号(sigset_t* 默认处置, sigset_t* 屏蔽);

// Opens the window: SIGINT, SIGTERM and SIGHUP are blocked, so one that
// arrives waits instead of ending the process. Returns null.
锦码值 锦码_推迟终止信号();
// The name of the first of those signals taken since the window opened
// ("SIGINT", "SIGTERM", "SIGHUP"; of several pending at once, in that order),
// or the empty string. A signal that arrived is taken and remembered: it is
// answered here, never delivered.
锦码值 锦码_收到的终止信号();
// Closes the window when none has arrived: the mask goes back to what it was
// and the empty string comes back. When one has, the window stays open, so
// the program's answer to it runs protected too, and its name comes back.
锦码值 锦码_结束推迟终止信号();
