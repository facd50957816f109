// The floor's driver: the managed stack and heap, the collector the floor's
// calls fall back on, and the first frame, for the bodies of 底线负载.S.
//
//   底线负载 fib|loop|trees [规模]    the answers and sizes of 经典负载
//
// The collector is the runtime's rule reduced to what the floor allocates
// (tuples and constructors): at a call past 90 % of the block, copy what the
// managed stack reaches into a zero block, breadth first, doubling the block
// after one that found more than 45 % of it live. As the runtime does on
// Linux, the old block's used pages then move under the new block's free
// part and are cleared there, so that only one block is resident and the
// system faults in no fresh page for the allocations that follow.
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../负载参数.h"

struct alignas(16) 值 {
  uint64_t 载荷;
  uint64_t 标签;
};

extern "C" {
// Shared with the bodies.
值* 底线_堆阈值;
值* 底线_分配指针;
值* 底线_栈指针;
int64_t 底线_计数上限;
extern 值 底线_斐波那契, 底线_计数;
void 底线_进入(const void* 代码, 值* 帧, 值* 分配指针);
void 底线_退出续延();
void 底线_斐波那契体();
void 底线_计数体();
void 底线_树负载体();
void 底线_调用前回收(值* 被调帧, int 已填槽数);
[[noreturn]] void 底线_不认识的调用序数(值* 帧);
}

namespace {
constexpr uint64_t 元组类 = 1, 整数类 = 2, 函数指针类 = 6, 栈指针类 = 8, 转移地址类 = 9, 构造器类 = 13;
constexpr uint64_t 首块槽数 = UINT64_C(1) << 24;
constexpr uint64_t 栈槽数 = UINT64_C(1) << 20;

值 *当前堆, *当前堆结束, *栈开始, *栈阈值;
bool 应扩展堆;

[[noreturn]] void 中止(const char* 消息) {
  fprintf(stderr, "%s\n", 消息);
  exit(1);
}

constexpr uintptr_t 大页字节 = 2 << 20;

uintptr_t 大页取整(uintptr_t 址) { return (址 + 大页字节 - 1) & ~(大页字节 - 1); }

// A zero block starting on a large page, in large pages.
值* 映射槽位(uint64_t 槽数) {
  size_t 字节 = 槽数 * sizeof(值);
  void* 映射 = mmap(nullptr, 字节 + 大页字节, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (映射 == MAP_FAILED) 中止("无法分配新的主堆");
  char* 开始 = reinterpret_cast<char*>(大页取整(reinterpret_cast<uintptr_t>(映射)));
  if (开始 != 映射) munmap(映射, static_cast<size_t>(开始 - static_cast<char*>(映射)));
  munmap(开始 + 字节, 大页字节 - static_cast<size_t>(开始 - static_cast<char*>(映射)));
  madvise(开始, 字节, MADV_HUGEPAGE);
  return reinterpret_cast<值*>(开始);
}

// The old block's used pages, as many as fit, moved to the new block's
// first large page past its live data and cleared there.
void 移入新块(值* 旧开始, 值* 旧已用结束, 值* 新空闲开始, 值* 新结束) {
  uintptr_t 目的 = 大页取整(reinterpret_cast<uintptr_t>(新空闲开始));
  uintptr_t 尽头 = reinterpret_cast<uintptr_t>(新结束);
  size_t 字节 =
      static_cast<size_t>(大页取整(reinterpret_cast<uintptr_t>(旧已用结束)) - reinterpret_cast<uintptr_t>(旧开始));
  if (目的 >= 尽头) return;
  if (字节 > 尽头 - 目的) 字节 = 尽头 - 目的;
  void* 到 = reinterpret_cast<void*>(目的);
  if (mremap(旧开始, 字节, 字节, MREMAP_MAYMOVE | MREMAP_FIXED, 到) != MAP_FAILED) memset(到, 0, 字节);
}

void 换上块(值* 开始, uint64_t 槽数, 值* 分配指针) {
  当前堆 = 开始;
  当前堆结束 = 开始 + 槽数;
  底线_分配指针 = 分配指针;
  底线_堆阈值 = 开始 + static_cast<uint64_t>(static_cast<double>(槽数) * 90 / 100);
}

uint64_t 对象槽数(值 v) { return (v.标签 & 0xF) == 元组类 ? (v.标签 >> 16) & 0xFFFFFFFF : (v.标签 >> 8) & 0xF; }

// Moves the object the slot refers to into the block being filled at *尾.
void 复制(值* 槽, 值** 尾, 值* 新堆结束) {
  uint64_t 种类 = 槽->标签 & 0xF;
  值* 旧址 = reinterpret_cast<值*>(槽->载荷);
  if ((种类 != 元组类 && 种类 != 构造器类) || 旧址 < 当前堆 || 旧址 >= 当前堆结束) return;
  if ((旧址->标签 & 0xF) != 转移地址类) {
    uint64_t 槽数 = 对象槽数(*槽);
    if (*尾 + 槽数 > 新堆结束) 中止("垃圾回收器未为新堆预留足够空间，或对象头标记不正确");
    memcpy(static_cast<void*>(*尾), 旧址, 槽数 * sizeof(值));
    *旧址 = {reinterpret_cast<uint64_t>(*尾), 转移地址类};
    *尾 += 槽数;
  }
  槽->载荷 = 旧址->载荷;
  槽->标签 &= UINT64_C(0x0000FFFFFFFF0F0F);
}
}  // namespace

void 底线_调用前回收(值* 被调帧, int 已填槽数) {
  if (底线_分配指针 > 当前堆结束) 中止("主堆空间已经用尽；请降低垃圾回收阈值，使回收更早发生");
  if (被调帧 >= 栈阈值) 中止("锦码栈已溢出，请增大栈空间后重试");
  uint64_t 旧槽数 = static_cast<uint64_t>(当前堆结束 - 当前堆);
  uint64_t 新槽数 = 应扩展堆 ? 2 * 旧槽数 : 旧槽数;
  应扩展堆 = false;
  值* 新堆 = 映射槽位(新槽数);
  值* 尾 = 新堆;
  for (值* 槽 = 栈开始; 槽 < 被调帧 + 已填槽数; ++槽) 复制(槽, &尾, 新堆 + 新槽数);
  for (值* 槽 = 新堆; 槽 < 尾; ++槽) 复制(槽, &尾, 新堆 + 新槽数);
  移入新块(当前堆, 底线_分配指针, 尾, 新堆 + 新槽数);
  munmap(当前堆, 旧槽数 * sizeof(值));
  换上块(新堆, 新槽数, 尾);
  应扩展堆 = static_cast<double>(尾 - 新堆) / static_cast<double>(新槽数) > 0.45;
}

void 底线_不认识的调用序数(值* 帧) {
  fprintf(stderr, "不认识的调用序数\n整数：%lld\n", static_cast<long long>(帧[4].载荷));
  abort();
}

namespace {
struct 负载 {
  const char* 名字;
  void (*代码)();
  值* 闭包;
  int 实参数;
  int64_t 规模;
};
const 负载 负载表[] = {
    {"fib", &底线_斐波那契体, &底线_斐波那契, 1, 32},
    {"loop", &底线_计数体, &底线_计数, 2, 200000000},
    {"trees", &底线_树负载体, nullptr, 1, 40},
};

// A frame's slots 0 to 4, returning to the exit continuation.
void 写帧头(值* 帧, 值* 调用者) {
  帧[0] = {reinterpret_cast<uint64_t>(调用者), 栈指针类};
  帧[1] = {reinterpret_cast<uint64_t>(&底线_退出续延), 函数指针类};
  帧[2] = {1, 整数类};
  帧[3] = {0, 0};
  帧[4] = {1, 整数类};
}

// The workload's body entered with the size as its argument (the loop's
// count is its limit, and the loop starts from 0 with nothing added).
int64_t 运行(const 负载& 选中, int64_t 规模) {
  栈开始 = 映射槽位(栈槽数);
  栈阈值 = 栈开始 + 栈槽数 * 80 / 100;
  值* 首块 = 映射槽位(首块槽数);
  换上块(首块, 首块槽数, 首块);
  值* 基帧 = 栈开始;
  写帧头(基帧, 基帧);
  值* 帧 = 基帧 + 5;
  写帧头(帧, 基帧);
  帧[5] = 选中.闭包 ? *选中.闭包 : 值{0, 0};
  if (选中.实参数 == 2) {
    底线_计数上限 = 规模;
    帧[6] = {0, 整数类};
    帧[7] = {0, 整数类};
  } else {
    帧[6] = {static_cast<uint64_t>(规模), 整数类};
  }
  底线_进入(reinterpret_cast<const void*>(选中.代码), 帧, 底线_分配指针);
  return static_cast<int64_t>(基帧[3].载荷);
}
}  // namespace

int main(int argc, char** argv) {
  int64_t 规模 = 0;
  const 负载* 选中 = 选定负载(argc, argv, 负载表, &规模);
  if (!选中) return 负载用法(argv[0], 负载表);
  printf("%lld\n", static_cast<long long>(运行(*选中, 规模)));
  return 0;
}
