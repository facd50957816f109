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
#include "锦码.h"

using 锦码内部::锦码_当前堆垃圾回收阈值;
using 锦码内部::锦码栈垃圾回收阈值;

锦码值* 当前堆;
锦码值* 当前堆结束;
锦码值* 锦码内部::锦码_当前堆垃圾回收阈值;
锦码值* 锦码_当前分配指针;
bool 垃圾回收调试标记;
static uint64_t 垃圾回收次数;
static uint64_t 最大堆大小 = 默认最大堆大小;

static 锦码值* 新堆;
static 锦码值* 新堆结束;
static bool 应扩展堆;
// The reservation behind the current block (its end is where in-place
// growth stops).
static 锦码值* 当前堆预留结束;

static 锦码值* 垃圾回收根[垃圾回收根上限];
static int32_t 垃圾回收根数量;

// ---------------------------------------------------------------------------
// Blocks
// ---------------------------------------------------------------------------
static uint64_t 页大小() {
  static const uint64_t 页 = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  return 页;
}

static uint64_t 按页取整(uint64_t 字节) {
  uint64_t 页 = 页大小();
  return (字节 + 页 - 1) / 页 * 页;
}

struct 堆块 {
  锦码值* 开始;
  锦码值* 预留结束;
};

// Reserves room for the maximum heap size (never less than the block itself)
// and commits the first 槽数 slots, zero-filled. Falls back to an exact
// mapping when the reservation is refused. Returns {nullptr} on failure.
static 堆块 映射堆块(uint64_t 槽数) {
  if (槽数 == 0 || 槽数 > UINT64_MAX / 16 / 2) return {nullptr, nullptr};
  uint64_t 提交字节 = 按页取整(槽数 * 16);
  uint64_t 预留槽数 = 最大堆大小 > 槽数 ? 最大堆大小 : 槽数;
  uint64_t 预留字节 = 预留槽数 <= UINT64_MAX / 16 / 2 ? 按页取整(预留槽数 * 16) : 提交字节;
  void* p = mmap(nullptr, 预留字节, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    预留字节 = 提交字节;
    p = mmap(nullptr, 预留字节, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return {nullptr, nullptr};
  }
  if (mprotect(p, 提交字节, PROT_READ | PROT_WRITE) != 0) {
    munmap(p, 预留字节);
    return {nullptr, nullptr};
  }
  auto* 开始 = static_cast<锦码值*>(p);
  return {开始, reinterpret_cast<锦码值*>(static_cast<char*>(p) + 预留字节)};
}

static void 释放堆块(堆块 块) {
  munmap(块.开始, static_cast<size_t>(reinterpret_cast<char*>(块.预留结束) - reinterpret_cast<char*>(块.开始)));
}

// The block a collection left behind, kept for the next collection: clearing
// the part that was used costs far less than mapping and faulting in a fresh
// block every time.
static 堆块 备用块;
static uint64_t 备用块已提交槽数;
static uint64_t 备用块已用槽数;
// A block that used more than this is handed back to the system instead of
// kept, so a large heap does not stay resident twice between collections;
// the next collection maps a fresh block, zero-filled by the system. (Its
// pages cannot be cleared by discarding them with madvise: MADV_DONTNEED
// zero-fills private pages on Linux, but on macOS it leaves them as they
// were.)
static constexpr uint64_t 清零上限槽数 = 1u << 24;

static void 留作备用(堆块 块, uint64_t 已提交槽数, uint64_t 已用槽数) {
  if (备用块.开始) 释放堆块(备用块);
  备用块 = {nullptr, nullptr};
  if (已用槽数 > 清零上限槽数) {
    释放堆块(块);
    return;
  }
  备用块 = 块;
  备用块已提交槽数 = 已提交槽数;
  备用块已用槽数 = 已用槽数;
}

// A zero-filled block of 槽数 committed slots: the spare one when it can
// hold them, else a new mapping. Only the spare's used part can be non-zero
// (above its allocation pointer it stayed zero), and that part is cleared.
static 堆块 取得堆块(uint64_t 槽数) {
  堆块 块 = 备用块;
  备用块 = {nullptr, nullptr};
  if (!块.开始 || 槽数 > static_cast<uint64_t>(块.预留结束 - 块.开始)) {
    if (块.开始) 释放堆块(块);
    return 映射堆块(槽数);
  }
  memset(块.开始, 0, 备用块已用槽数 * 16);
  uint64_t 旧字节 = 按页取整(备用块已提交槽数 * 16);
  uint64_t 新字节 = 按页取整(槽数 * 16);
  if (新字节 > 旧字节 &&
      mprotect(reinterpret_cast<char*>(块.开始) + 旧字节, 新字节 - 旧字节, PROT_READ | PROT_WRITE) != 0) {
    释放堆块(块);
    return 映射堆块(槽数);
  }
  return 块;
}

static uint64_t 槽数之差(const 锦码值* 从, const 锦码值* 到) { return static_cast<uint64_t>(到 - 从); }

static 锦码值* 阈值位置(锦码值* 开始, uint64_t 槽数) {
  return 开始 + static_cast<uint64_t>(static_cast<double>(槽数) * 90 / 100);
}

bool 锦码_初始化主堆(uint64_t 槽数, uint64_t 最大槽数) {
  最大堆大小 = 最大槽数;
  堆块 块 = 映射堆块(槽数);
  if (!块.开始) return false;
  当前堆 = 块.开始;
  当前堆结束 = 块.开始 + 槽数;
  当前堆预留结束 = 块.预留结束;
  锦码_当前堆垃圾回收阈值 = 阈值位置(块.开始, 槽数);
  锦码_当前分配指针 = 块.开始;
  return true;
}

[[noreturn]] static void 堆已用尽() {
  fprintf(stderr,
          "[运行时栈] 堆空间已经用尽，且当前尚不能执行垃圾回收。\n"
          "堆开始 %p，堆结束 %p，垃圾回收阈值 %p，分配指针 %p\n"
          "堆大小 %td，堆偏移 %td，回收点大小 %td\n",
          static_cast<void*>(当前堆), static_cast<void*>(当前堆结束),
          static_cast<void*>(锦码_当前堆垃圾回收阈值), static_cast<void*>(锦码_当前分配指针),
          当前堆结束 - 当前堆, 锦码_当前分配指针 - 当前堆, 锦码_当前堆垃圾回收阈值 - 当前堆);
  报错并中止("主堆空间已经用尽；请降低垃圾回收阈值，使回收更早发生");
}

void 锦码_扩展当前堆(uint64_t 槽数) {
  uint64_t 已用 = 槽数之差(当前堆, 锦码_当前分配指针);
  uint64_t 可达 = 槽数之差(当前堆, 当前堆预留结束);
  if (槽数 > 可达 - 已用) 堆已用尽();
  uint64_t 需要 = 已用 + 槽数;
  // Commit in steps of at least an eighth of the block, so that a service
  // appending many small results does not call mprotect for each.
  uint64_t 现有 = 槽数之差(当前堆, 当前堆结束);
  uint64_t 目标 = 需要 > 现有 + 现有 / 8 ? 需要 : 现有 + 现有 / 8;
  if (目标 > 可达) 目标 = 可达;
  uint64_t 旧字节 = 按页取整(现有 * 16);
  uint64_t 新字节 = 按页取整(目标 * 16);
  if (新字节 > 旧字节 &&
      mprotect(reinterpret_cast<char*>(当前堆) + 旧字节, 新字节 - 旧字节, PROT_READ | PROT_WRITE) != 0)
    堆已用尽();
  当前堆结束 = 当前堆 + 目标;
}

锦码值 新堆串(uint64_t 长度) {
  if (长度 > 字节串长度上限) 报错并中止("字节串长度超过运行时上限");
  uint64_t a = 长度 + 1;
  锦码值* 头 = 分配槽位(堆串槽数(a));
  *头 = 字节串头值(a);
  reinterpret_cast<char*>(头 + 1)[长度] = '\0';
  return 堆串引用(头, a);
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

int32_t 锦码_垃圾回收根数量() { return 垃圾回收根数量; }

uint64_t 锦码_垃圾回收次数() { return 垃圾回收次数; }

void 锦码_下次调用时回收() { 锦码_当前堆垃圾回收阈值 = 当前堆; }

// ---------------------------------------------------------------------------
// Copying
// ---------------------------------------------------------------------------
static uint64_t 对象槽数(锦码值 v) {
  switch (种类(v)) {
    case 元组类:
      return 元素数(v);
    case 堆字节串类:
      return 堆串槽数(计数字段(v));
    default:  // 构造器类
      return 字段数(v);
  }
}

static void 复制垃圾回收根(锦码值* 槽, 锦码值** 复制指针) {
  锦码值 v = *槽;
  uint64_t k = 种类(v);
  if (k != 元组类 && k != 堆字节串类 && k != 构造器类) return;
  锦码值* p = 槽址(v);
  if ((p >= 新堆 && p < 新堆结束) || p < 当前堆 || p >= 当前堆结束) return;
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
    memcpy(a, p, 大小 * 16);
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
          static_cast<void*>(新堆结束), static_cast<unsigned long long>(新堆结束 - 新堆),
          static_cast<void*>(旧开始), static_cast<void*>(旧结束),
          static_cast<unsigned long long>(旧结束 - 旧开始));
  fflush(stderr);
}

void 锦码_函数调用前垃圾回收(锦码值* 被调帧, int 已填槽数) {
  锦码_栈指针 = 被调帧;
  if (锦码_当前分配指针 > 当前堆结束) 堆已用尽();
  if (被调帧 >= 锦码栈垃圾回收阈值) 报错并中止("锦码栈已溢出，请增大栈空间后重试");
  锦码_栈指针 = 被调帧 + 已填槽数;

  ++垃圾回收次数;
  if (垃圾回收调试标记) 打印回收开始();

  uint64_t 旧大小 = 槽数之差(当前堆, 当前堆结束);
  uint64_t 新大小 = 旧大小;
  if (应扩展堆) {
    新大小 = 旧大小 * 2;
    应扩展堆 = false;
  }
  if (新大小 > 最大堆大小) 新大小 = 最大堆大小 > 旧大小 ? 最大堆大小 : 旧大小;
  堆块 块 = 取得堆块(新大小);
  if (!块.开始) 报错并中止("无法分配新的主堆");
  新堆 = 块.开始;
  新堆结束 = 块.开始 + 新大小;

  锦码值* a = 新堆;
  for (int32_t i = 0; i < 垃圾回收根数量; ++i) 复制垃圾回收根(垃圾回收根[i], &a);
  for (锦码值* s = 锦码栈开始; s < 锦码_栈指针; ++s) 复制垃圾回收根(s, &a);
  for (锦码值* s = 新堆; s < a;) {
    if (种类(*s) == 字节串头类) {
      s += 堆串槽数(计数字段(*s));
    } else {
      复制垃圾回收根(s, &a);
      ++s;
    }
  }

  锦码值* 旧开始 = 当前堆;
  锦码值* 旧结束 = 当前堆结束;
  锦码值* 旧分配指针 = 锦码_当前分配指针;
  留作备用({旧开始, 当前堆预留结束}, 槽数之差(旧开始, 旧结束), 槽数之差(旧开始, 旧分配指针));
  if (垃圾回收调试标记) 打印回收完成(a, 旧开始, 旧结束, 旧分配指针);

  当前堆 = 新堆;
  当前堆结束 = 新堆结束;
  当前堆预留结束 = 块.预留结束;
  锦码_当前分配指针 = a;
  锦码_当前堆垃圾回收阈值 = 阈值位置(新堆, 新大小);
  新堆 = nullptr;
  新堆结束 = nullptr;

  if (static_cast<double>(a - 当前堆) / static_cast<double>(新大小) > 0.45) 应扩展堆 = true;
  锦码_栈指针 = 被调帧;
}
