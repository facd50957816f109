// Running work over long lists in a child process whose managed stack is
// 16 MiB, the smallest the runtime can be given: a frame per element of a
// million would overflow it. The small-heap variant also starts with a 1 MiB
// heap, so collections run throughout and every body must keep what it holds
// across calls in frame slots.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// Failed checks of the child, which reports them in its exit status.
inline int 小栈失败数;

inline void 核对(bool 成立, const char* 什么) {
  if (!成立) {
    fprintf(stderr, "不符：%s\n", 什么);
    ++小栈失败数;
  }
}

template <typename 工作函数>
void 在小栈中运行(bool 小堆, 工作函数 工作) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("QL_GC_INITIAL_STACK_SIZE_MB", "1", 1);
  if (小堆) setenv("QL_GC_INITIAL_HEAP_SIZE_MB", "1", 1);
  EXPECT_EXIT(
      {
        工作();
        exit(小栈失败数 == 0 ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
  unsetenv("QL_GC_INITIAL_STACK_SIZE_MB");
  unsetenv("QL_GC_INITIAL_HEAP_SIZE_MB");
}
