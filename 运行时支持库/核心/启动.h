// Process start-up: the command line, the environment settings, the heap,
// the stack and the outermost handler.
#pragma once

#include <cstdint>

// The program-visible arguments: element 0 is the program name.
extern int32_t 全局参数数量;
extern char** 全局参数值;

// SIGPIPE ignored (every console write already ignores its errors, so a
// reader that has gone must not end the run mid-step) and SIGCHLD at its
// default (ignored, the platform reaps children itself and no wait can see
// their status).
void 设置运行时信号处置();

// Everything main does before entering the program: sets the runtime's own
// signal dispositions, hides the runtime's flag from the arguments, reads the size settings, maps the heap and the
// stack, installs the outermost handler and seeds rand. Ends the process
// with a message and status 1 when the heap or the stack cannot be had.
void 锦码_初始化运行时(int argc, char** argv);

// Sets 全局参数数量 and 全局参数值 to the arguments less every one that starts
// with the runtime flag "@锦码:启用性能分析=1"; the others keep their order.
void 锦码_隐藏运行时标记(int argc, char** argv);
