// Shared set-up of the in-process tests: the runtime is started once per
// test process with the library modules initialised, as a program would be.
#pragma once

#include <gtest/gtest.h>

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
