// What a user-mode emulator (qemu-user, under which CI runs the arm64 build)
// gets wrong for a program, each found by probing the behaviour itself: a
// test that relies on one of these skips where the probe finds it wrong, and
// runs everywhere else. Each probe runs once per test process.
#pragma once

#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "系统辅助.h"
#include "测试环境.h"

extern char** environ;

namespace 模拟器探测 {

// A spawn of a program that does not exist reports success, and the child
// exits with status 127: the emulator runs the C library's spawn child,
// which shares the parent's memory to pass the exec error back, as a fork.
inline bool 派生错误不报告() {
  static const bool 不报告 = [] {
    char 程序[] = "无此程序（探测派生）";
    char* 实参[] = {程序, nullptr};
    pid_t 进程;
    if (posix_spawnp(&进程, 程序, nullptr, nullptr, 实参, environ) != 0) return false;
    waitpid(进程, nullptr, 0);
    return true;
  }();
  return 不报告;
}

// An address-space limit is accepted and not enforced: the emulator keeps
// its own allocations from failing. The probe maps memory under a limit of
// zero in a child of its own.
inline bool 地址空间限制无效() {
  static const bool 无效 = [] {
    pid_t 进程 = fork();
    if (进程 == 0) {
      const rlimit 无余地 = {0, RLIM_INFINITY};
      if (setrlimit(RLIMIT_AS, &无余地) != 0) _exit(0);
      void* p = mmap(nullptr, 1 << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      _exit(p == MAP_FAILED ? 0 : 1);
    }
    int 状态 = 0;
    return 进程 > 0 && waitpid(进程, &状态, 0) == 进程 && WIFEXITED(状态) && WEXITSTATUS(状态) == 1;
  }();
  return 无效;
}

// mincore writes one entry per page of the host, past the end of a vector
// sized for the program's larger pages. The probe asks about two fresh
// pages and looks at the bytes after their two entries.
inline bool 驻留向量按主机页写() {
  static const bool 越界 = [] {
    const size_t 页 = static_cast<size_t>(getpagesize());
    void* 区 = mmap(nullptr, 2 * 页, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (区 == MAP_FAILED) return false;
    constexpr 驻留向量元素 标记 = 0x5A;
    std::vector<驻留向量元素> 向量(2 + 64, 标记);
    bool 写过界 = mincore(区, 2 * 页, 向量.data()) == 0 &&
                  std::any_of(向量.begin() + 2, 向量.end(), [](驻留向量元素 位) { return 位 != 标记; });
    munmap(区, 2 * 页);
    return 写过界;
  }();
  return 越界;
}

}  // namespace 模拟器探测

// Why a test cannot start the runtime afresh under an address-space limit
// here (QL_TEST_ADDRESS_SPACE_MB, 测试主函数.cpp), or null when it can.
inline const char* 地址空间受限无从测试的原因() {
  if (!锦码_系统为Linux) return "only Linux enforces an address-space limit (RLIMIT_AS)";
  if (有地址检查器) return "the sanitizer's shadow memory needs more address space than any such limit leaves";
  if (回收压力模式)
    return "the collector's stress build reserves its sealed blocks and the verifier's table beside the heap, "
           "so a limit measures those, not how the heap shares what the system grants";
  const char* 预载 = getenv("LD_PRELOAD");
  if (预载 && strstr(预载, "vgpreload")) return "under valgrind its own mappings count against the limit";
  if (模拟器探测::地址空间限制无效())
    return "user-mode emulation accepts an address-space limit (RLIMIT_AS) and does not enforce it";
  return nullptr;
}
