// Shared set-up of the in-process tests: the runtime is started once per
// test process with the library modules initialised, as a program would be.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "运行时支持库/核心/堆校验内部.h"
#include "锦码.h"
#include "调用辅助.h"

// Built with the address sanitizer, whose allocator reports a refused
// allocation itself and dies when its own mappings are refused: the tests of
// how the runtime meets a failing allocator run in the other builds.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool 有地址检查器 = true;
#elif defined(__has_feature)
inline constexpr bool 有地址检查器 = __has_feature(address_sanitizer);
#else
inline constexpr bool 有地址检查器 = false;
#endif

// The name generator of every parameterised suite: a case is named by its
// 标识 (letters, digits and '_', all a parameter's name may hold), so its name
// is the same in every build and can be given to --gtest_filter or ctest -R.
inline constexpr auto 按标识命名 = [](const auto& 信息) { return std::string(信息.param.标识); };

// The collector's stress build collects at every call and verifies the heap
// after each collection: a million calls take about a minute there, a run
// over a million-element list (copied and verified whole at every call)
// hours, and a deep recursion scans the whole stack at every level. Such a
// test runs a smaller size there, and says so.
inline int64_t 回收压力下缩小(int64_t 规模, int64_t 压力下规模) {
  if (!回收压力模式) return 规模;
  printf("回收压力构建每次调用都回收：此测试的规模由 %lld 减为 %lld\n", static_cast<long long>(规模),
         static_cast<long long>(压力下规模));
  return 压力下规模;
}
// A test whose point is its full size (a stack or a heap filled up) runs
// there with a collection only every million slots allocated, in the child
// process it starts next, and says so.
inline void 回收压力下放宽间隔() {
  if (!回收压力模式) return;
  printf("回收压力构建：此测试的子进程每分配一百万槽才回收一次\n");
  setenv("QL_GC_STRESS_INTERVAL_SLOTS", "1048576", 1);
}

// Collector roots registered when the tests' start-up had initialised every
// library module.
extern int32_t 启动后根数;

// The heap's invariant: every slot above the allocation pointer, up to the
// block's committed end, reads as zero.
inline bool 分配指针之上全为零() {
  for (const 锦码值* 槽 = 锦码_当前分配指针; 槽 < 锦码_当前堆结束; ++槽)
    if (槽->载荷 != 0 || 槽->标签 != 0) return false;
  return true;
}

// Collector roots for the values a test keeps across calls: a collection
// moves heap objects and leaves C++ copies stale.
inline 锦码值& 测试根(int 序) {
  static 锦码值 槽[8];
  static const bool 已登记 = [] {
    for (锦码值& 一个 : 槽) 锦码_登记垃圾回收根(静态对象指针(&一个));
    return true;
  }();
  (void)已登记;
  return 槽[序];
}
