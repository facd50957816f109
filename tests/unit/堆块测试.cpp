// The heap's blocks: the one a collection leaves behind holds no memory
// until a later collection reuses it, and must then read as zero above the
// allocation pointer like a fresh block.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

#include "测试环境.h"
#include "模拟器探测.h"
#include "系统辅助.h"
#include "运行时支持库/核心/堆内部.h"

// madvise only advises: on macOS MADV_DONTNEED leaves the pages' contents as
// they were. These tests run with an madvise that does nothing, as that
// platform's may, so no part of the heap can rely on it to clear memory.
extern "C" int madvise(void*, size_t, int) { return 0; }

namespace {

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

// A collection after more than the resident spare's worth moves the old
// block's pages into the new one where the system can, and they are still
// full of the old objects until cleared: every allocation that follows,
// small or large, up to the block's end, must get zero slots. Exits with 0
// when every one did.
[[noreturn]] void 分配过移入的页面后退出() {
  const uint64_t 垃圾槽数 = 留驻上限字节 / 16 + (UINT64_C(1) << 20);
  锦码值* 垃圾 = 分配槽位(垃圾槽数);
  for (uint64_t i = 0; i < 垃圾槽数; ++i) 垃圾[i] = 整数值(-1);
  锦码_强制垃圾回收();
  if (!分配指针之上全为零()) exit(3);
  const uint64_t 各次槽数[] = {1, 2, 4095, 1 << 20, 7, 1 << 16};
  for (uint64_t 第 = 0; 锦码_当前分配指针 + (UINT64_C(1) << 20) < 锦码_当前堆结束; ++第) {
    uint64_t 槽数 = 各次槽数[第 % (sizeof 各次槽数 / sizeof 各次槽数[0])];
    锦码值* 新 = 分配槽位(槽数);
    for (uint64_t i = 0; i < 槽数; ++i)
      if (新[i].载荷 != 0 || 新[i].标签 != 0) exit(4);
    新[0] = 整数值(-1);
    新[槽数 - 1] = 整数值(-1);
  }
  exit(分配指针之上全为零() ? 0 : 5);
}

TEST(堆块, 移入新块的页面在分配到时为零) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(分配过移入的页面后退出(), testing::ExitedWithCode(0), "");
}

// Pages of [开始, 开始 + 字节) that are in memory now.
size_t 驻留页数(const void* 开始, size_t 字节) {
  const size_t 页 = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<驻留向量元素> 驻留((字节 + 页 - 1) / 页);
  if (mincore(const_cast<void*>(开始), 字节, 驻留.data()) != 0) return SIZE_MAX;
  size_t n = 0;
  for (驻留向量元素 位 : 驻留) n += 位 & 1;
  return n;
}

// Between collections one large block holds memory: the pages a block that
// used more than is kept resident used go back to the system (its address
// range stays reserved for reuse).
TEST(堆块, 回收后旧块的页面交还系统) {
  if (模拟器探测::驻留向量按主机页写())
    GTEST_SKIP() << "user-mode emulation: mincore reports the host's smaller pages, past the vector's end";
  const size_t 页 = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const uint64_t 槽数 = 留驻上限字节 / 16 + (UINT64_C(1) << 20);
  锦码值* 垃圾 = 分配槽位(槽数 + 页 / 16);
  for (uint64_t i = 0; i < 槽数 + 页 / 16; ++i) 垃圾[i] = 整数值(-1);
  auto* 整页起点 = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(垃圾) + 页 - 1) / 页 * 页);
  ASSERT_EQ(驻留页数(整页起点, 槽数 * 16), 槽数 * 16 / 页);
  锦码_强制垃圾回收();
  EXPECT_EQ(驻留页数(整页起点, 槽数 * 16), 0u);
}

// Under an address-space limit a collection asks for no block larger than
// the share start-up found for each: a program keeping a large string
// across collections, so that the block would double, then dropping it and
// collecting again, runs to its end.
TEST(堆块, 地址空间受限时回收不要超出系统所给的块) {
  if (const char* 原因 = 地址空间受限无从测试的原因()) GTEST_SKIP() << 原因;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (auto [空间兆, 串兆] : {std::pair<const char*, uint64_t>{"1024", 200}, {"3072", 700}}) {
    setenv("QL_TEST_ADDRESS_SPACE_MB", 空间兆, 1);
    EXPECT_EXIT(
        {
          测试根(0) = 新堆串(串兆 << 20);
          for (int i = 0; i < 3; ++i) 锦码_强制垃圾回收();
          bool 完整 = 串长(测试根(0)) == 串兆 << 20;
          测试根(0) = 空值();
          for (int i = 0; i < 3; ++i) 锦码_强制垃圾回收();
          exit(完整 ? 0 : 3);
        },
        testing::ExitedWithCode(0), "^$")
        << 空间兆 << " MiB";
  }
  unsetenv("QL_TEST_ADDRESS_SPACE_MB");
}

// Live data that grows up to that share ends the run with the heap-exhausted
// report naming the share and the setting that raises it, as it does at the
// maximum heap, instead of asking the system for a larger block.
TEST(堆块, 地址空间受限时存活数据涨满所给的块以堆耗尽消息结束) {
  if (const char* 原因 = 地址空间受限无从测试的原因()) GTEST_SKIP() << 原因;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("QL_TEST_ADDRESS_SPACE_MB", "1024", 1);
  EXPECT_EXIT(
      {
        alarm(120);
        constexpr uint64_t 每次槽数 = UINT64_C(1) << 20;
        for (;;) {
          测试根(0) = 新缀(元组引用(分配槽位(每次槽数), 每次槽数), 测试根(0));
          锦码_强制垃圾回收();
        }
      },
      testing::ExitedWithCode(1),
      "系统只给主堆块留出 [0-9.]+ MB 地址空间（最大堆大小 32768\\.00 MB）；放宽进程地址空间上限（ulimit -v）可以调高\n"
      "主堆空间已经用尽；请降低垃圾回收阈值，使回收更早发生\n$");
  unsetenv("QL_TEST_ADDRESS_SPACE_MB");
}

}  // namespace
