// The heap's blocks: the one a collection leaves behind is reused by a later
// collection, and must then read as zero above the allocation pointer like a
// fresh block.
#include <cstddef>
#include <cstdlib>

#include "测试环境.h"

// madvise only advises: on macOS MADV_DONTNEED leaves the pages' contents as
// they were. These tests run with an madvise that does nothing, as that
// platform's may, so no part of the heap can rely on it to clear memory.
extern "C" int madvise(void*, size_t, int) { return 0; }

namespace {

bool 分配指针之上全为零() {
  for (const 锦码值* 槽 = 锦码_当前分配指针; 槽 < 当前堆结束; ++槽)
    if (槽->载荷 != 0 || 槽->标签 != 0) return false;
  return true;
}

// A block that used more slots than are cleared by writing is left behind by
// the first collection; the second one takes a block again.
TEST(堆块, 大块用过后再取得的块在分配指针之上为零) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("QL_GC_INITIAL_HEAP_SIZE_MB", "512", 1);
  EXPECT_EXIT(
      {
        const uint64_t 槽数 = (UINT64_C(1) << 24) + 4096;
        锦码值* 垃圾 = 分配槽位(槽数);
        for (uint64_t i = 0; i < 槽数; ++i) 垃圾[i] = 整数值(-1);
        锦码_强制垃圾回收();
        锦码_强制垃圾回收();
        exit(分配指针之上全为零() ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
  unsetenv("QL_GC_INITIAL_HEAP_SIZE_MB");
}

}  // namespace
