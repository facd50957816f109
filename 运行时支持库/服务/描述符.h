// Flags added to a descriptor after it exists, with the calls every system
// has: the runtime's pipes everywhere, its sockets where the system cannot
// set them at creation.
#pragma once

#include <fcntl.h>

// Adds 标志 to the flags that 读命令 reads and 写命令 writes (F_GETFD and
// F_SETFD for FD_CLOEXEC, F_GETFL and F_SETFL for O_NONBLOCK); false, with
// errno from the failed call, when either fails.
inline bool 添加描述符标志(int 端, int 读命令, int 写命令, int 标志) {
  int 旧 = fcntl(端, 读命令);
  return 旧 != -1 && fcntl(端, 写命令, 旧 | 标志) != -1;
}
