// The tests' own system calls, made the way every supported system offers
// them (the same calls as the runtime's): counting descriptors through
// /dev/fd, pipes and sockets made close-on-exec after creation, mincore's
// vector type.
#pragma once

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "测试环境.h"
#include "运行时支持库/核心/平台.h"
#include "运行时支持库/服务/描述符.h"

// The entries of a folder; -1, with a failure recorded, when it cannot be
// read.
inline int 目录项数(const char* 夹名) {
  DIR* 夹 = opendir(夹名);
  if (!夹) {
    ADD_FAILURE() << "cannot read the folder " << 夹名 << ": " << strerror(errno);
    return -1;
  }
  int n = 0;
  while (readdir(夹)) ++n;
  closedir(夹);
  return n;
}

// What the process has open, counted in /dev/fd (with the listing's own
// descriptor and the folder's two dot entries, the same in every count).
inline int 打开的描述符数() { return 目录项数("/dev/fd"); }

// A descriptor a child spawned meanwhile does not inherit; false when the
// descriptor is invalid or the flag cannot be set.
inline bool 设执行时关闭(int 端) { return 端 >= 0 && 添加描述符标志(端, F_GETFD, F_SETFD, FD_CLOEXEC); }

// A pipe with both ends so; on failure neither is left open.
inline bool 新管道(int 端[2]) {
  if (pipe(端) != 0) return false;
  if (设执行时关闭(端[0]) && 设执行时关闭(端[1])) return true;
  close(端[0]);
  close(端[1]);
  return false;
}

// mincore's vector element: unsigned char on Linux, char on macOS.
#if 锦码_系统为MacOS
using 驻留向量元素 = char;
#else
using 驻留向量元素 = unsigned char;
#endif
