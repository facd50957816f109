// The managed heap and its copying collector.
//
// One block of 16-byte slots, filled by bumping 锦码_当前分配指针. Each block
// reserves address space for the maximum heap size and commits only its
// nominal size, so a runtime service whose result does not fit the room left
// grows the block in place instead of running a collection: services may hold
// values in registers, and only calls (at the collect-before-call check) may
// move objects.
//
// A collection copies everything reachable from the registered roots and the
// live part of the managed stack into a fresh block, breadth first (Cheney).
// Tuples and constructors carry no header: the referring value's tag holds
// the size. A moved object's first old slot becomes a forwarding value.
#include "堆.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "堆内部.h"
#include "堆校验内部.h"
#include "平台.h"
#include "中止.h"
#include "模块.h"
#include "调度内部.h"
#include "调用协议.h"
#include "锦码值.h"

using 锦码内部::锦码_当前堆垃圾回收阈值;
using 锦码内部::锦码_栈垃圾回收阈值;
using 锦码内部::锦码_调用界限;

锦码值* 当前堆;
锦码值* 锦码_当前堆结束;
锦码值* 锦码内部::锦码_当前堆垃圾回收阈值;
锦码值* 锦码_当前分配指针;
锦码值* 锦码_分配界限;
uintptr_t 锦码内部::锦码_调用界限;
bool 垃圾回收调试标记;
static uint64_t 垃圾回收次数;
static uint64_t 最大堆大小 = 默认最大堆大小;

static 锦码值* 新堆;
static 锦码值* 新堆结束;
static bool 应扩展堆;

static 锦码值* 垃圾回收根[垃圾回收根上限];
static int32_t 垃圾回收根数量;
// Modules whose definition slots are all roots: one entry per module
// instead of one per definition keeps start-up from writing two pages of
// root pointers.
static const 锦码模块* 根模块[最多模块数];
static int32_t 根模块数;
static int32_t 根模块槽数;

// ---------------------------------------------------------------------------
// Address space and blocks
// ---------------------------------------------------------------------------
// getpagesize returns what the C library learnt at its start; sysconf's
// general lookup would cost a short run two more pages of that library.
static uint64_t 页大小() {
  static const uint64_t 页 = static_cast<uint64_t>(getpagesize());
  return 页;
}

static uint64_t 按页取整(uint64_t 字节) {
  uint64_t 页 = 页大小();
  return (字节 + 页 - 1) / 页 * 页;
}

// Address space no one may touch yet; nullptr when the system refuses it.
static void* 预留(uint64_t 字节) {
  void* p = mmap(nullptr, 字节, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

static bool 能预留(uint64_t 字节) {
  void* p = 预留(字节);
  if (p) munmap(p, 字节);
  return p != nullptr;
}

// The most pages between 最少 and 最多 (which the system has just refused)
// one mapping can have, found by halving the difference; 0 when not even 最少.
static uint64_t 最多以下可预留字节(uint64_t 最少, uint64_t 最多) {
  if (!能预留(最少)) return 0;
  uint64_t 可得页 = 最少 / 页大小(), 不可得页 = 最多 / 页大小();
  while (不可得页 - 可得页 > 1) {
    uint64_t 中 = 可得页 + (不可得页 - 可得页) / 2;
    (能预留(中 * 页大小()) ? 可得页 : 不可得页) = 中;
  }
  return 可得页 * 页大小();
}

uint64_t 可预留字节(uint64_t 最少, uint64_t 最多) {
  最少 = 按页取整(最少);
  最多 = 按页取整(最多);
  return 能预留(最多) ? 最多 : 最多以下可预留字节(最少, 最多);
}

// A block: its start, how far it may grow in place, and how many of its
// bytes are readable and writable.
struct 堆块 {
  锦码值* 开始;
  锦码值* 预留结束;
  uint64_t 已提交字节;
};

// What one block reserves: the maximum heap size when the system grants
// room for two such blocks and the rest of the process, else a share of the
// room it grants (see 定下每块预留).
static uint64_t 每块预留字节;
// Room kept beside the two blocks for the managed stack and the platform's
// allocator when the whole maximum heap fits twice.
static constexpr uint64_t 其余所需字节 = UINT64_C(1) << 30;

static uint64_t 块字节(uint64_t 槽数) { return 按页取整(槽数 * 槽字节); }

// A copying collection needs a second block, so the address space is
// shared out in pairs: when two whole maximum heaps do not fit (an
// address-space limit, a maximum beyond the machine's), each block gets its
// size plus three eighths of what is left beyond two of them, and the
// remaining quarter of that stays free for the stack and the allocator. A
// block never grows past its share, and there it must hold the program's
// live data with the room the full-heap rule asks for, so the blocks take
// the larger part. 全部 is what two whole blocks and the rest need, which
// the system has just refused.
// Returns whether two blocks fit at all.
static bool 定下每块预留(uint64_t 块, uint64_t 全部) {
  uint64_t 可得 = 最多以下可预留字节(块, 全部);
  if (可得 >= 2 * 块)
    每块预留字节 = 按页取整(块 + (可得 - 2 * 块) / 8 * 3);
  else
    每块预留字节 = 块;
  return 可得 >= 2 * 块;
}

// Large pages make faulting in a fresh block cost a fraction of small ones,
// except at the block's start: a short run (the usage line) touches only a
// few pages there, and clearing a whole large page for them would cost it
// more than the rest of its work. The stress build's blocks start a page
// further on at every collection, where a large page would have the
// verifier read a whole one above each allocation pointer.
static void 建议大页([[maybe_unused]] char* 基址, [[maybe_unused]] uint64_t 从, [[maybe_unused]] uint64_t 到) {
#if 锦码_可建议大页 && !锦码_回收压力
  constexpr uint64_t 小页部分字节 = 2 * 一兆字节;
  if (从 < 小页部分字节) 从 = 小页部分字节;
  if (到 > 从) madvise(基址 + 从, 到 - 从, MADV_HUGEPAGE);
#endif
}

static bool 提交(堆块* 块, uint64_t 字节) {
  if (字节 <= 块->已提交字节) return true;
  char* 基址 = reinterpret_cast<char*>(块->开始);
  if (mprotect(基址 + 块->已提交字节, 字节 - 块->已提交字节, PROT_READ | PROT_WRITE) != 0) return false;
  建议大页(基址, 块->已提交字节, 字节);
  块->已提交字节 = 字节;
  return true;
}

static void 释放堆块(堆块 块) {
  munmap(块.开始, static_cast<size_t>(reinterpret_cast<char*>(块.预留结束) - reinterpret_cast<char*>(块.开始)));
}

static 堆块 块于(void* 开始, uint64_t 预留字节) {
  return {static_cast<锦码值*>(开始), reinterpret_cast<锦码值*>(static_cast<char*>(开始) + 预留字节), 0};
}

// A block reserving the larger of 字节 and the share of 定下每块预留 (less
// when the system now grants less), none of it committed yet. The mapping
// is tried at once; only when it is refused is the most the system grants
// searched for.
static 堆块 预留堆块(uint64_t 字节) {
  uint64_t 最多 = 每块预留字节 > 字节 ? 每块预留字节 : 字节;
  if (void* p = 预留(最多)) return 块于(p, 最多);
  uint64_t 可得 = 最多以下可预留字节(字节, 最多);
  void* p = 可得 ? 预留(可得) : nullptr;
  return p ? 块于(p, 可得) : 堆块{nullptr, nullptr, 0};
}

static bool 槽数可映射(uint64_t 槽数) { return 槽数 != 0 && 槽数 <= UINT64_MAX / 槽字节 / 4; }

// A block with at least 槽数 slots committed and zero-filled (see
// 预留堆块). Returns {nullptr} when it cannot be had.
static 堆块 映射堆块(uint64_t 槽数) {
  if (!槽数可映射(槽数)) return {nullptr, nullptr, 0};
  堆块 块 = 预留堆块(块字节(槽数));
  if (块.开始 && !提交(&块, 块字节(槽数))) {
    释放堆块(块);
    return {nullptr, nullptr, 0};
  }
  return 块;
}

// The current block (its reservation's end is where in-place growth stops).
static 堆块 当前块;

// The block a collection left behind. A small one stays resident and its
// used part is cleared when it is next taken: clearing a few MiB in place
// costs far less than faulting fresh pages in at every collection. A large
// one holds no memory (its used pages moved into the new block or went back
// to the system), so that only one large block is resident between
// collections.
static 堆块 备用块;
static uint64_t 备用块待清字节;

// The most slots a block may have where start-up found less address space
// than two maximum heaps need: the smaller of the two blocks' reservations,
// so that every collection finds its new block in the spare's. No bound
// where the system granted both.
static uint64_t 系统所限槽数 = UINT64_MAX;
static bool 留驻为备用(uint64_t 已用字节) { return 已用字节 <= 留驻上限字节; }

// Replaces the pages from 从 to 到 of a block with fresh zero-filled ones in
// place: the system takes the memory back and the block stays reserved and
// writable. (Mapping over them is the portable way: MADV_DONTNEED
// zero-fills private pages on Linux, but on macOS it leaves them as they
// were.)
static bool 换上清零页(char* 块开始, uint64_t 从, uint64_t 到) {
  void* p = mmap(块开始 + 从, 到 - 从, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED,
                 -1, 0);
  if (p == MAP_FAILED) return false;
  建议大页(块开始, 从, 到);
  return true;
}

static bool 交还页面(堆块 块, uint64_t 已用字节) {
  return 已用字节 == 0 || 换上清零页(reinterpret_cast<char*>(块.开始), 0, 已用字节);
}

#if 锦码_可搬移页面 && !锦码_回收压力
// Where the system can move pages, page tables and all (Linux), the old
// block's used pages move under the new block's free part and are cleared
// there: they serve the allocations up to the next collection, so the
// system neither allocates nor clears a page for them, and still only one
// block is resident. What does not fit stays to be handed back.
// The pages land at the same offset within a large page as they had: the
// system then moves each large page whole, where any other place would
// split every one of them into small pages for good. A large page spans
// what one page of 64-bit page-table entries maps (2 MiB with 4 KiB pages).
static uint64_t 移入处(const 锦码值* 旧开始, const 锦码值* 空闲开始) {
  uint64_t 大页字节 = 页大小() / sizeof(uint64_t) * 页大小();
  uint64_t 从 = reinterpret_cast<uint64_t>(旧开始);
  uint64_t 起 = 按页取整(reinterpret_cast<uint64_t>(空闲开始));
  return 起 + ((从 - 起) & (大页字节 - 1));
}

static void 移入新块(锦码值* 旧开始, uint64_t 旧已用字节, 锦码值* 空闲开始, 锦码值* 新结束) {
  uint64_t 页 = 页大小();
  uint64_t 目的 = 移入处(旧开始, 空闲开始);
  uint64_t 尽头 = reinterpret_cast<uint64_t>(新结束) / 页 * 页;
  uint64_t 字节 = 旧已用字节 / 页 * 页;
  if (尽头 <= 目的) return;
  if (字节 > 尽头 - 目的) 字节 = 尽头 - 目的;
  void* 到 = reinterpret_cast<void*>(目的);
  if (字节 == 0 || mremap(旧开始, 字节, 字节, MREMAP_MAYMOVE | MREMAP_FIXED, 到) == MAP_FAILED) return;
  memset(到, 0, 字节);
}
#endif

#if 锦码_回收压力
// ---------------------------------------------------------------------------
// The stress build's blocks (堆校验内部.h)
// ---------------------------------------------------------------------------
// Each of the two reservations is a tape many blocks long. A collection's
// new block starts on the page after the old block's allocation pointer,
// on the same tape while a whole block's reservation still fits there, else
// at the start of the other tape; the old block's used pages are replaced
// with inaccessible ones at once. An address a collection left behind so
// holds nothing until a whole tape of allocation has passed: a read or a
// write through a stale reference faults.
static constexpr uint64_t 压力带块数 = 64;
static char* 压力带[2][2];

static bool 在带上(char* const 带[2], const void* p) { return p >= 带[0] && p < 带[1]; }

// Both tapes in one reservation, each 压力带块数 maximum blocks long; false
// when the system refuses it, and the blocks are then reserved as usual and
// each is a tape of its own.
static bool 预留压力带(uint64_t 最大) {
  if (最大 > UINT64_MAX / 压力带块数 / 4) return false;
  uint64_t 带长 = 最大 * 压力带块数;
  char* p = static_cast<char*>(预留(2 * 带长));
  if (!p) return false;
  每块预留字节 = 最大;
  当前块 = 块于(p, 最大);
  压力带[0][0] = p;
  压力带[0][1] = p + 带长;
  压力带[1][0] = p + 带长;
  压力带[1][1] = p + 2 * 带长;
  return true;
}

static void 记下带(char* 带[2], 堆块 块) {
  带[0] = reinterpret_cast<char*>(块.开始);
  带[1] = reinterpret_cast<char*>(块.预留结束);
}

static void 开始压力回收() {
  if (!压力带[0][0]) {
    记下带(压力带[0], 当前块);
    记下带(压力带[1], 备用块);
  }
  锦码_预备堆校验(每块预留字节 / 槽字节);
  const char* 堆区[2][2] = {{压力带[0][0], 压力带[0][1]}, {压力带[1][0], 压力带[1][1]}};
  锦码_报告旧块访问(堆区);
  锦码_当前堆垃圾回收阈值 = 锦码_压力回收阈值(当前堆, 锦码_当前分配指针, 锦码_当前堆垃圾回收阈值);
}

static 堆块 压力回收新块(uint64_t 槽数) {
  uint64_t 字节 = 块字节(槽数);
  uint64_t 预留字节 = 每块预留字节 > 字节 ? 每块预留字节 : 字节;
  char* 接续 = reinterpret_cast<char*>(按页取整(reinterpret_cast<uint64_t>(锦码_当前分配指针)));
  int 本带 = 在带上(压力带[1], 当前堆) ? 1 : 0;
  char* 开始 = 接续;
  if (static_cast<uint64_t>(压力带[本带][1] - 接续) < 预留字节) {
    开始 = 压力带[1 - 本带][0];
    if (!开始 || static_cast<uint64_t>(压力带[1 - 本带][1] - 开始) < 预留字节) return {nullptr, nullptr, 0};
  }
  堆块 块 = 块于(开始, 预留字节);
  if (!提交(&块, 字节)) return {nullptr, nullptr, 0};
  return 块;
}

// Fresh inaccessible pages give the old ones back to the system; where the
// system will not map them (an address-space limit counts the replacement
// too), the old pages are made inaccessible in place.
static void 封存旧块(堆块 块, uint64_t 已用槽数) {
  char* 开始 = reinterpret_cast<char*>(块.开始);
  uint64_t 字节 = 按页取整(已用槽数 * 槽字节);
  if (字节 == 0) return;
  if (mmap(开始, 字节, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0) != MAP_FAILED) return;
  if (mprotect(开始, 字节, PROT_NONE) != 0) 报错并中止("回收压力模式无法封存旧块");
}

static void 压力回收之后() {
  锦码_校验回收后的堆({垃圾回收根,
                       垃圾回收根数量,
                       根模块,
                       根模块数,
                       锦码_栈开始,
                       锦码_栈指针,
                       当前堆,
                       锦码_当前分配指针,
                       锦码_当前堆结束,
                       {{压力带[0][0], 压力带[0][1]}, {压力带[1][0], 压力带[1][1]}}});
  锦码_当前堆垃圾回收阈值 = 锦码_压力回收阈值(当前堆, 锦码_当前分配指针, 锦码_当前堆垃圾回收阈值);
}
#endif

static void 留作备用(堆块 块, uint64_t 已用槽数) {
#if 锦码_回收压力
  return 封存旧块(块, 已用槽数);
#endif
  uint64_t 已用字节 = 已用槽数 * 槽字节;
  if (留驻为备用(已用字节)) {
    备用块 = 块;
    备用块待清字节 = 已用字节;
    return;
  }
  if (!交还页面(块, 按页取整(已用字节))) {
    释放堆块(块);
    return;
  }
  备用块 = 块;
  备用块待清字节 = 0;
}

// A zero-filled block of 槽数 committed slots: the spare one when its
// reservation holds them, else a new mapping.
static 堆块 取得堆块(uint64_t 槽数) {
#if 锦码_回收压力
  return 压力回收新块(槽数);
#endif
  堆块 块 = 备用块;
  备用块 = {nullptr, nullptr, 0};
  if (块.开始 && 槽数 <= static_cast<uint64_t>(块.预留结束 - 块.开始) && 提交(&块, 块字节(槽数))) {
    memset(static_cast<void*>(块.开始), 0, 备用块待清字节);
    return 块;
  }
  if (块.开始) 释放堆块(块);
  return 映射堆块(槽数);
}

static uint64_t 槽数之差(const 锦码值* 从, const 锦码值* 到) { return static_cast<uint64_t>(到 - 从); }

static uint64_t 阈值槽数(uint64_t 槽数) { return static_cast<uint64_t>(static_cast<double>(槽数) * 90 / 100); }

static 锦码值* 阈值位置(锦码值* 开始, uint64_t 槽数) { return 开始 + 阈值槽数(槽数); }

// The bounds the common paths of allocation and of calls test, for the
// allocation pointer at 分配指针 (where it stands, or where the allocation
// under way leaves it): past the threshold, the next call collects.
static void 定下界限(const 锦码值* 分配指针) {
  bool 须回收 = 分配指针 > 锦码_当前堆垃圾回收阈值;
  锦码_分配界限 = 须回收 ? 锦码_当前堆结束 : 锦码_当前堆垃圾回收阈值;
  锦码_调用界限 = 须回收 ? 0 : reinterpret_cast<uintptr_t>(锦码_栈垃圾回收阈值);
}

void 锦码_重定界限() { 定下界限(锦码_当前分配指针); }

// The usual case, in one mapping instead of a probe and a mapping for each
// block: both blocks reserve the maximum heap size, side by side, in a
// reservation that has also shown room for the rest of the process, which
// goes back at once. Only the first block is committed: the second is
// committed when the first collection takes it, which a short run never
// reaches. False when the system refuses the whole reservation.
static bool 预留两个最大块(uint64_t 最大, uint64_t 全部) {
#if 锦码_回收压力
  if (预留压力带(最大)) return true;
#endif
  char* p = static_cast<char*>(预留(全部));
  if (!p) return false;
  munmap(p + 2 * 最大, 全部 - 2 * 最大);
  每块预留字节 = 最大;
  当前块 = 块于(p, 最大);
  备用块 = 块于(p + 最大, 最大);
  return true;
}

// Where the system grants less: the first block committed with its share,
// and the second reserved now, while the address space is there.
static void 预留受限的块(uint64_t 块, uint64_t 全部) {
  bool 成对 = 定下每块预留(块, 全部);
  当前块 = 预留堆块(块);
  if (当前块.开始 && 成对) 备用块 = 预留堆块(块);
  系统所限槽数 = 槽数之差(当前块.开始, 当前块.预留结束);
  if (备用块.开始 && 槽数之差(备用块.开始, 备用块.预留结束) < 系统所限槽数)
    系统所限槽数 = 槽数之差(备用块.开始, 备用块.预留结束);
}

bool 锦码_初始化主堆(uint64_t 槽数, uint64_t 最大槽数) {
  最大堆大小 = 最大槽数;
  if (!槽数可映射(槽数)) return false;
  uint64_t 块 = 块字节(槽数);
  uint64_t 最大 = 块字节(槽数可映射(最大堆大小) && 最大堆大小 > 槽数 ? 最大堆大小 : 槽数);
  uint64_t 全部 = 2 * 最大 + 其余所需字节;
  if (!预留两个最大块(最大, 全部)) 预留受限的块(块, 全部);
  if (!当前块.开始 || !提交(&当前块, 块)) return false;
  当前堆 = 当前块.开始;
  锦码_当前堆结束 = 当前块.开始 + 槽数;
  锦码_当前堆垃圾回收阈值 = 阈值位置(当前块.开始, 槽数);
  锦码_当前分配指针 = 当前块.开始;
#if 锦码_回收压力
  开始压力回收();
#endif
  定下界限(锦码_当前分配指针);
  return true;
}

// Which bound stopped the block, and the setting that moves it.
int 锦码_写堆上限说明(char* 缓冲, size_t 大小) {
  uint64_t 预留槽数 = 槽数之差(当前块.开始, 当前块.预留结束);
  if (预留槽数 >= 最大堆大小)
    return snprintf(缓冲, 大小, "主堆已达最大堆大小 %.2f MB；设置 QL_GC_MAX_HEAP_SIZE_MB 可以调高",
                    兆字节数(最大堆大小));
  return snprintf(
      缓冲, 大小,
      "系统只给主堆块留出 %.2f MB 地址空间（最大堆大小 %.2f MB）；放宽进程地址空间上限（ulimit -v）可以调高",
      兆字节数(预留槽数), 兆字节数(最大堆大小));
}

static void 说明堆上限() {
  char 说明[256];
  锦码_写堆上限说明(说明, sizeof 说明);
  fprintf(stderr, "%s\n", 说明);
}

static void 打印堆状态() {
  fprintf(stderr,
          "[运行时栈] 堆空间已经用尽，且当前尚不能执行垃圾回收。\n"
          "堆开始 %p，堆结束 %p，垃圾回收阈值 %p，分配指针 %p\n"
          "堆大小 %td，堆偏移 %td，回收点大小 %td\n",
          static_cast<void*>(当前堆), static_cast<void*>(锦码_当前堆结束), static_cast<void*>(锦码_当前堆垃圾回收阈值),
          static_cast<void*>(锦码_当前分配指针), 锦码_当前堆结束 - 当前堆, 锦码_当前分配指针 - 当前堆,
          锦码_当前堆垃圾回收阈值 - 当前堆);
}

static constexpr char 堆已用尽消息[] = "主堆空间已经用尽；请降低垃圾回收阈值，使回收更早发生";

void 锦码_堆空间用尽() {
  打印堆状态();
  说明堆上限();
  报错并中止(堆已用尽消息);
}

bool 锦码_尝试扩展当前堆(uint64_t 槽数) {
  uint64_t 已用 = 槽数之差(当前堆, 锦码_当前分配指针);
  uint64_t 可达 = 槽数之差(当前堆, 当前块.预留结束);
  if (槽数 > 可达 - 已用) return false;
  uint64_t 需要 = 已用 + 槽数;
  // Commit in steps of at least an eighth of the block, so that a service
  // appending many small results does not call mprotect for each.
  uint64_t 现有 = 槽数之差(当前堆, 锦码_当前堆结束);
  uint64_t 目标 = 需要 > 现有 + 现有 / 8 ? 需要 : 现有 + 现有 / 8;
  if (目标 > 可达) 目标 = 可达;
  if (!提交(&当前块, 块字节(目标))) return false;
  锦码_当前堆结束 = 当前堆 + 目标;
  定下界限(锦码_当前分配指针);
  return true;
}

extern "C" 锦码_少见路径 void 锦码_分配慢路径(uint64_t 槽数) {
  if (!锦码_放得下(锦码_当前分配指针, 槽数) && !锦码_尝试扩展当前堆(槽数)) 锦码_堆空间用尽();
  定下界限(锦码_当前分配指针 + 槽数);
}

#if 锦码_分配慢路径有桩
// 锦码_进分配慢路径's stub: the count in r11; every other register but the
// flags is as it was on return. The frame pointer keeps the unwinders'
// view of the stack while it is realigned.
asm(R"(
        .text
        .p2align 4
        .globl  "锦码_分配慢路径桩"
        .hidden "锦码_分配慢路径桩"
        .type   "锦码_分配慢路径桩", @function
"锦码_分配慢路径桩":
        .cfi_startproc
        push    %rbp
        .cfi_def_cfa_offset 16
        .cfi_offset %rbp, -16
        mov     %rsp, %rbp
        .cfi_def_cfa_register %rbp
        push    %rax
        push    %rcx
        push    %rdx
        push    %rsi
        push    %rdi
        push    %r8
        push    %r9
        push    %r10
        push    %r11
        and     $-16, %rsp
        sub     $256, %rsp
        movaps  %xmm0, 0(%rsp)
        movaps  %xmm1, 16(%rsp)
        movaps  %xmm2, 32(%rsp)
        movaps  %xmm3, 48(%rsp)
        movaps  %xmm4, 64(%rsp)
        movaps  %xmm5, 80(%rsp)
        movaps  %xmm6, 96(%rsp)
        movaps  %xmm7, 112(%rsp)
        movaps  %xmm8, 128(%rsp)
        movaps  %xmm9, 144(%rsp)
        movaps  %xmm10, 160(%rsp)
        movaps  %xmm11, 176(%rsp)
        movaps  %xmm12, 192(%rsp)
        movaps  %xmm13, 208(%rsp)
        movaps  %xmm14, 224(%rsp)
        movaps  %xmm15, 240(%rsp)
        mov     %r11, %rdi
        call    "锦码_分配慢路径"
        movaps  0(%rsp), %xmm0
        movaps  16(%rsp), %xmm1
        movaps  32(%rsp), %xmm2
        movaps  48(%rsp), %xmm3
        movaps  64(%rsp), %xmm4
        movaps  80(%rsp), %xmm5
        movaps  96(%rsp), %xmm6
        movaps  112(%rsp), %xmm7
        movaps  128(%rsp), %xmm8
        movaps  144(%rsp), %xmm9
        movaps  160(%rsp), %xmm10
        movaps  176(%rsp), %xmm11
        movaps  192(%rsp), %xmm12
        movaps  208(%rsp), %xmm13
        movaps  224(%rsp), %xmm14
        movaps  240(%rsp), %xmm15
        lea     -72(%rbp), %rsp
        pop     %r11
        pop     %r10
        pop     %r9
        pop     %r8
        pop     %rdi
        pop     %rsi
        pop     %rdx
        pop     %rcx
        pop     %rax
        pop     %rbp
        .cfi_def_cfa %rsp, 8
        ret
        .cfi_endproc
        .size   "锦码_分配慢路径桩", . - "锦码_分配慢路径桩"
)");
#endif

bool 锦码_腾出堆串空间(uint64_t 字节数) {
  uint64_t 槽数 = 堆串槽数(字节数 + 1);
  return 槽数 <= 槽数之差(锦码_当前分配指针, 锦码_当前堆结束) || 锦码_尝试扩展当前堆(槽数);
}

void 锦码_清零堆区(char* 从, uint64_t 字节数) {
  uint64_t 首页 = 按页取整(reinterpret_cast<uint64_t>(从));
  uint64_t 尾页 = (reinterpret_cast<uint64_t>(从) + 字节数) / 页大小() * 页大小();
  if (尾页 <= 首页) {
    memset(从, 0, 字节数);
    return;
  }
  char* 首 = reinterpret_cast<char*>(首页);
  char* 尾 = reinterpret_cast<char*>(尾页);
  memset(从, 0, static_cast<size_t>(首 - 从));
  memset(尾, 0, static_cast<size_t>(从 + 字节数 - 尾));
  char* 块开始 = reinterpret_cast<char*>(当前块.开始);
  if (!换上清零页(块开始, static_cast<uint64_t>(首 - 块开始), static_cast<uint64_t>(尾 - 块开始)))
    memset(首, 0, 尾页 - 首页);
}

锦码值 封存堆串(uint64_t 长度) {
  uint64_t a = 长度 + 1;
  锦码值* 头 = 锦码_当前分配指针;
  锦码_当前分配指针 += 堆串槽数(a);
  if (锦码_当前分配指针 > 锦码_分配界限) 定下界限(锦码_当前分配指针);
  *头 = 字节串头值(a);
  reinterpret_cast<char*>(头 + 1)[长度] = '\0';
  return 堆串引用(头, a);
}

锦码值 新堆串(uint64_t 长度) {
  if (长度 > 字节串长度上限) 报错并中止("字节串长度超过运行时上限");
  if (!锦码_腾出堆串空间(长度)) 锦码_堆空间用尽();
  return 封存堆串(长度);
}

锦码值 新堆串(const char* 字节, uint64_t 长度) {
  锦码值 s = 新堆串(长度);
  if (长度) memcpy(串字节(s), 字节, 长度);
  return s;
}

// ---------------------------------------------------------------------------
// Roots
// ---------------------------------------------------------------------------
锦码值* 锦码_登记垃圾回收根(锦码值 静态槽) {
  if (垃圾回收根数量 >= 垃圾回收根上限) 报错并中止("垃圾回收根数量超过上限");
  垃圾回收根[垃圾回收根数量++] = 槽址(静态槽);
  return 槽址(静态槽);
}

void 锦码_登记模块根(const 锦码模块* 模块) {
  if (根模块数 == static_cast<int32_t>(最多模块数)) 报错并中止("垃圾回收根数量超过上限");
  根模块[根模块数++] = 模块;
  根模块槽数 += static_cast<int32_t>(模块->定义数);
}

int32_t 锦码_垃圾回收根数量() { return 垃圾回收根数量 + 根模块槽数; }

uint64_t 锦码_垃圾回收次数() { return 垃圾回收次数; }

void 锦码_下次调用时回收() {
  锦码_当前堆垃圾回收阈值 = 当前堆;
  定下界限(锦码_当前分配指针);
}

// ---------------------------------------------------------------------------
// Copying
// ---------------------------------------------------------------------------
static void 转发槽(锦码值* 槽, 锦码值** 复制指针) {
  锦码值 v = *槽;
  uint64_t k = 种类(v);
  if (k != 元组类 && k != 堆字节串类 && k != 构造器类) return;
  锦码值* p = 槽址(v);
  if ((p >= 新堆 && p < 新堆结束) || p < 当前堆 || p >= 锦码_当前堆结束) return;
  锦码值* 新址;
  if (种类(*p) == 转移地址类) {
    新址 = 槽址(*p);
  } else {
    uint64_t 大小 = 对象槽数(v);
    锦码值* a = *复制指针;
    if (大小 > 槽数之差(a, 新堆结束)) {
      fprintf(stderr, "垃圾回收期间新堆空间不足：新堆大小 %td，堆偏移 %td，请求后偏移 %td，请求大小 %llu\n",
              新堆结束 - 新堆, a - 新堆, a - 新堆 + static_cast<ptrdiff_t>(大小),
              static_cast<unsigned long long>(大小));
      报错并中止("垃圾回收器未为新堆预留足够空间，或对象头标记不正确");
    }
    memcpy(a, p, 大小 * 槽字节);
    *复制指针 = a + 大小;
    新址 = a;
    *p = 转移地址值(a);
  }
  *槽 = 改指向(v, 新址);
}

static void 打印回收开始() {
  fprintf(stderr, "第 %llu 次垃圾回收，当前堆偏移 %td。", static_cast<unsigned long long>(垃圾回收次数),
          锦码_当前分配指针 - 当前堆);
  fflush(stderr);
}

static void 打印回收完成(锦码值* 复制指针, 锦码值* 旧开始, 锦码值* 旧结束, 锦码值* 旧分配指针) {
  fprintf(stderr, "垃圾回收完成：%td 个存活槽位，原共 %td 个槽位（每槽十六字节）。", 复制指针 - 新堆,
          旧分配指针 - 旧开始);
  fprintf(stderr, "新堆 %p 至 %p，大小 %llu；旧堆 %p 至 %p，大小 %llu。\n", static_cast<void*>(新堆),
          static_cast<void*>(新堆结束), static_cast<unsigned long long>(新堆结束 - 新堆), static_cast<void*>(旧开始),
          static_cast<void*>(旧结束), static_cast<unsigned long long>(旧结束 - 旧开始));
  fflush(stderr);
}

[[noreturn]] static void 栈已溢出() {
  if (锦码_栈受地址空间所限)
    fprintf(stderr, "锦码栈只得到 %.2f MB，系统给不出更多地址空间；放宽进程地址空间上限（ulimit -v）可以调高\n",
            兆字节数(槽数之差(锦码_栈开始, 锦码_栈结束)));
  报错并中止("锦码栈已溢出，请增大栈空间后重试");
}

// A block at the maximum size cannot grow, so what a collection leaves
// below the threshold is all the program has until the next one. Left less
// than 1/32 of the block, it has more than 87 % of the block live, and
// every further collection copies that much to win under 3 %: more than 28
// slots copied for each slot the program gets, and at the threshold itself
// a collection at every call. The run would spend all its time collecting
// and stop at the same limit anyway, only minutes later; it stops now. A
// block at the system's share of address space cannot grow either.
static constexpr uint64_t 最少余地分之一 = 32;

// The largest block a collection may make: the maximum heap size within
// the system's share, and never less than the current block (blocks do not
// shrink).
static uint64_t 块槽数上限() {
  uint64_t 上限 = 最大堆大小 < 系统所限槽数 ? 最大堆大小 : 系统所限槽数;
  uint64_t 现有 = 槽数之差(当前堆, 锦码_当前堆结束);
  return 上限 > 现有 ? 上限 : 现有;
}

// What a block of 块槽数 with 存活槽数 live leaves the program below its
// threshold.
static uint64_t 回收后余地(uint64_t 存活槽数, uint64_t 块槽数) {
  uint64_t 阈值 = 阈值槽数(块槽数);
  return 存活槽数 < 阈值 ? 阈值 - 存活槽数 : 0;
}

static bool 余地足够(uint64_t 存活槽数, uint64_t 块槽数) {
  return 回收后余地(存活槽数, 块槽数) >= 块槽数 / 最少余地分之一;
}

static void 确认回收后仍有余地(锦码值* 分配指针) {
  uint64_t 存活 = 槽数之差(当前堆, 分配指针);
  uint64_t 块槽数 = 槽数之差(当前堆, 锦码_当前堆结束);
  if (余地足够(存活, 块槽数)) return;
  fprintf(stderr, "垃圾回收后主堆仍有 %.2f MB 存活，距下次回收只余 %.2f MB，回收已腾不出空间\n", 兆字节数(存活),
          兆字节数(回收后余地(存活, 块槽数)));
  锦码_堆空间用尽();
}

// What was live when the last collection ended (nothing before the first).
static uint64_t 上次存活槽数;

// The rule above, asked before a result exists: besides it, the next
// collection is taken to find live what the last one left, what the program
// holds from one collection to the next. What was allocated since is not
// counted, garbage or not: counted, the garbage of a program that reads
// one file after another would refuse a file that fits once it is
// collected. So a result that comes within the program's newer data of the
// limit (before the first collection, the few KiB start-up leaves) still
// meets the stop, which that data then shares.
bool 锦码_留得下结果(uint64_t 结果槽数) {
  return 结果槽数 <= UINT64_MAX - 上次存活槽数 && 余地足够(上次存活槽数 + 结果槽数, 块槽数上限());
}

void 锦码_函数调用前垃圾回收(锦码值* 被调帧, int 已填槽数) {
  锦码_栈指针 = 被调帧;
  if (锦码_当前分配指针 > 锦码_当前堆结束) {
    打印堆状态();
    报错并中止(堆已用尽消息);
  }
  if (被调帧 >= 锦码_栈垃圾回收阈值) 栈已溢出();
  锦码_栈指针 = 被调帧 + 已填槽数;

  ++垃圾回收次数;
  if (垃圾回收调试标记) 打印回收开始();

#if 锦码_回收压力
  锦码_校验分配指针之上为零(锦码_当前分配指针, 锦码_当前堆结束, "旧块");
#endif
  uint64_t 旧大小 = 槽数之差(当前堆, 锦码_当前堆结束);
  uint64_t 新大小 = 旧大小;
  if (应扩展堆) {
    新大小 = 旧大小 * 2;
    应扩展堆 = false;
  }
  uint64_t 上限 = 块槽数上限();
  if (新大小 > 上限) 新大小 = 上限;
  堆块 块 = 取得堆块(新大小);
  if (!块.开始) {
    fprintf(stderr, "系统给不出 %.2f MB 地址空间作新的主堆块；放宽进程地址空间上限（ulimit -v）可以解决\n",
            兆字节数(新大小));
    报错并中止("无法分配新的主堆");
  }
  新堆 = 块.开始;
  新堆结束 = 块.开始 + 新大小;

  锦码值* a = 新堆;
  for (int32_t i = 0; i < 垃圾回收根数量; ++i) 转发槽(垃圾回收根[i], &a);
  for (int32_t k = 0; k < 根模块数; ++k)
    for (size_t i = 0; i < 根模块[k]->定义数; ++i) 转发槽(根模块[k]->定义[i].槽, &a);
  for (锦码值* s = 锦码_栈开始; s < 锦码_栈指针; ++s) 转发槽(s, &a);
  for (锦码值* s = 新堆; s < a;) {
    if (种类(*s) == 字节串头类) {
      s += 堆串槽数(计数字段(*s));
    } else {
      转发槽(s, &a);
      ++s;
    }
  }

  锦码值* 旧开始 = 当前堆;
  锦码值* 旧结束 = 锦码_当前堆结束;
  锦码值* 旧分配指针 = 锦码_当前分配指针;
#if 锦码_可搬移页面 && !锦码_回收压力
  if (!留驻为备用(槽数之差(旧开始, 旧分配指针) * 槽字节))
    移入新块(旧开始, 槽数之差(旧开始, 旧分配指针) * 槽字节, a, 新堆结束);
#endif
  留作备用(当前块, 槽数之差(旧开始, 旧分配指针));
  if (垃圾回收调试标记) 打印回收完成(a, 旧开始, 旧结束, 旧分配指针);

  当前块 = 块;
  当前堆 = 新堆;
  锦码_当前堆结束 = 新堆结束;
  锦码_当前分配指针 = a;
  锦码_当前堆垃圾回收阈值 = 阈值位置(新堆, 新大小);
  新堆 = nullptr;
  新堆结束 = nullptr;

  if (static_cast<double>(a - 当前堆) / static_cast<double>(新大小) > 0.45) 应扩展堆 = true;
  上次存活槽数 = 槽数之差(当前堆, a);
  if (新大小 >= 上限) 确认回收后仍有余地(a);
#if 锦码_回收压力
  压力回收之后();
#endif
  定下界限(锦码_当前分配指针);
  锦码_栈指针 = 被调帧;
}
