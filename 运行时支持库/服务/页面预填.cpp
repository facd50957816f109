// The helper thread of 页面预填.h.
#include "页面预填.h"

#include <signal.h>
#include <sys/mman.h>

#include "锦码.h"
#include "运行时支持库/核心/平台.h"

// The helper faults in one large page at a time (the heap advises them past
// its first 2 MiB), so each request clears one page, and the limit it waits
// on and the claims move in the same steps.
static constexpr uintptr_t 预填块 = 2 * 一兆字节;
// 界限 at this value tells the helper to end.
static constexpr uintptr_t 停止界限 = UINTPTR_MAX;

static uintptr_t 向下取整(uintptr_t 地址) { return 地址 / 预填块 * 预填块; }
static uintptr_t 向上取整(uintptr_t 地址) { return 向下取整(地址 + 预填块 - 1); }

#if 锦码_可预填页面
// Claims and faults in the next unclaimed piece, waiting whenever it has
// reached the limit. A refused request (an older system, no memory left)
// ends it: the writer's own faults then do the work, and meet whatever the
// system refuses.
static void* 预填循环(void* 参数) {
  auto* 预填 = static_cast<页面预填*>(参数);
  for (;;) {
    uintptr_t 界限 = 预填->界限.load(std::memory_order_acquire);
    if (界限 == 停止界限) return nullptr;
    uintptr_t 块首 = 预填->已领.load(std::memory_order_relaxed);
    if (块首 + 预填块 > 界限) {
      预填->界限.wait(界限, std::memory_order_acquire);
      continue;
    }
    if (!预填->已领.compare_exchange_weak(块首, 块首 + 预填块, std::memory_order_relaxed)) continue;
    if (madvise(reinterpret_cast<void*>(块首), 预填块, MADV_POPULATE_WRITE) != 0) return nullptr;
  }
}

static bool 开始预填线程(页面预填* 预填) {
  sigset_t 全部, 原有;
  sigfillset(&全部);
  pthread_sigmask(SIG_SETMASK, &全部, &原有);
  bool 已开始 = pthread_create(&预填->线程, nullptr, 预填循环, 预填) == 0;
  pthread_sigmask(SIG_SETMASK, &原有, nullptr);
  return 已开始;
}
#else
static bool 开始预填线程(页面预填*) { return false; }
#endif

void 预填到(页面预填* 预填, char* 从, char* 到) {
  if (!预填->在运行) {
    if (预填->已领.load(std::memory_order_relaxed)) return;  // started once already, or could not start
    预填->已领.store(向上取整(reinterpret_cast<uintptr_t>(从)), std::memory_order_relaxed);
    预填->在运行 = 开始预填线程(预填);
    if (!预填->在运行) return;
  }
  uintptr_t 界限 = 向下取整(reinterpret_cast<uintptr_t>(到));
  if (界限 <= 预填->界限.load(std::memory_order_relaxed)) return;
  预填->界限.store(界限, std::memory_order_release);
  预填->界限.notify_one();
}

void 领取到(页面预填* 预填, char* 到) {
  if (!预填->在运行) return;
  uintptr_t 尽头 = 向上取整(reinterpret_cast<uintptr_t>(到));
  uintptr_t 已领 = 预填->已领.load(std::memory_order_relaxed);
  while (已领 < 尽头 && !预填->已领.compare_exchange_weak(已领, 尽头, std::memory_order_relaxed)) {
  }
}

void 停止预填(页面预填* 预填) {
  if (!预填->在运行) return;
  预填->界限.store(停止界限, std::memory_order_release);
  预填->界限.notify_one();
  pthread_join(预填->线程, nullptr);
  预填->在运行 = false;
}
