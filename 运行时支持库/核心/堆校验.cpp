// The stress build's heap verifier, its collection interval and its report
// of a fault at a heap address no block holds any more (堆校验内部.h).
#include "堆校验内部.h"

#if 锦码_回收压力
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "中止.h"
#include "堆.h"
#include "堆内部.h"
#include "平台.h"
#include "模块.h"

// ---------------------------------------------------------------------------
// Zero above the allocation pointer
// ---------------------------------------------------------------------------
namespace {
// mincore's vector element: unsigned char on Linux, char on macOS.
using 驻留元素 = std::conditional_t<锦码_系统为MacOS, char, unsigned char>;

void 校验为零(const 锦码值* 从, const 锦码值* 到, const 锦码值* 分配指针, const char* 哪块) {
  for (const 锦码值* s = 从; s < 到; ++s)
    if (s->载荷 != 0 || s->标签 != 0) {
      fprintf(stderr, "垃圾回收时的堆校验失败：%s分配指针之上的槽 %td 不为零（载荷 %#llx，标签 %#llx）\n", 哪块,
              s - 分配指针, static_cast<unsigned long long>(s->载荷), static_cast<unsigned long long>(s->标签));
      报错并中止("堆已损坏：分配指针之上有未清零的槽");
    }
}

// Whether none of the eight pages from i on is in memory, read as one word
// (a block holds few such pages among tens of thousands).
bool 八页都不驻留(const 驻留元素* 驻留, size_t i, size_t 页数) {
  uint64_t 八个;
  if (i % 8 != 0 || i + 8 > 页数) return false;
  memcpy(&八个, 驻留 + i, sizeof 八个);
  return (八个 & UINT64_C(0x0101010101010101)) == 0;
}

void 校验到页尾为零(const 锦码值* 分配指针, const 锦码值* 块结束) {
  const uintptr_t 页 = static_cast<uintptr_t>(getpagesize());
  const auto* 页尾 = reinterpret_cast<const 锦码值*>((reinterpret_cast<uintptr_t>(分配指针) + 页) / 页 * 页);
  校验为零(分配指针, 页尾 < 块结束 ? 页尾 : 块结束, 分配指针, "新块");
}
}  // namespace

// The pages of a block from its allocation pointer on that are in memory:
// a page the process never wrote is not, and reads as zero, so only the few
// a block has touched are read.
void 锦码_校验分配指针之上为零(const 锦码值* 分配指针, const 锦码值* 块结束, const char* 哪块) {
  const uintptr_t 页 = static_cast<uintptr_t>(getpagesize());
  const uintptr_t 首页 = (reinterpret_cast<uintptr_t>(分配指针) + 页 - 1) / 页 * 页;
  const uintptr_t 尽头 = reinterpret_cast<uintptr_t>(块结束);
  if (首页 >= 尽头) return 校验为零(分配指针, 块结束, 分配指针, 哪块);
  校验为零(分配指针, reinterpret_cast<const 锦码值*>(首页), 分配指针, 哪块);
  constexpr size_t 每次页数 = 65536;
  static 驻留元素 驻留[每次页数];
  for (uintptr_t 段 = 首页; 段 < 尽头; 段 += 每次页数 * 页) {
    uintptr_t 段尾 = 尽头 - 段 > 每次页数 * 页 ? 段 + 每次页数 * 页 : 尽头;
    size_t 页数 = (段尾 - 段 + 页 - 1) / 页;
    bool 知驻留 = mincore(reinterpret_cast<void*>(段), 段尾 - 段, 驻留) == 0;
    for (size_t i = 0; i < 页数; ++i) {
      if (知驻留 && 八页都不驻留(驻留, i, 页数)) {
        i += 7;
        continue;
      }
      if (知驻留 && !(驻留[i] & 1)) continue;
      uintptr_t 从 = 段 + i * 页, 到 = 从 + 页 < 段尾 ? 从 + 页 : 段尾;
      校验为零(reinterpret_cast<const 锦码值*>(从), reinterpret_cast<const 锦码值*>(到), 分配指针, 哪块);
    }
  }
}

// ---------------------------------------------------------------------------
// The verifier
// ---------------------------------------------------------------------------
namespace {
const 锦码_回收后的堆* 校验中的堆;

// For each slot of the new block's live part: the size of the object
// references say starts there (0: none), the first slot found holding such
// a reference, and whether the walk over the block found an object there.
// The table is mapped once, as large as a block can be, and only its pages
// in use are ever touched: a collection must not fail for want of memory
// the program itself did not ask for (a test may take the address space
// away).
struct 槽记录 {
  const 锦码值* 首引用处;
  uint32_t 对象大小;
  bool 是对象开头;
};
槽记录* 记录表;
uint64_t 记录表槽数;

void 写槽处(const 锦码值* 槽, char* 缓冲, size_t 大小) {
  const 锦码_回收后的堆& 堆 = *校验中的堆;
  if (槽 >= 堆.栈开始 && 槽 < 堆.栈指针) {
    snprintf(缓冲, 大小, "锦码栈槽 %td", 槽 - 堆.栈开始);
    return;
  }
  if (槽 >= 堆.块开始 && 槽 < 堆.块结束) {
    snprintf(缓冲, 大小, "新块槽 %td", 槽 - 堆.块开始);
    return;
  }
  for (int32_t i = 0; i < 堆.根数; ++i)
    if (堆.根[i] == 槽) {
      snprintf(缓冲, 大小, "垃圾回收根 %d", i);
      return;
    }
  for (int32_t k = 0; k < 堆.模块数; ++k)
    for (size_t i = 0; i < 堆.模块[k]->定义数; ++i)
      if (堆.模块[k]->定义[i].槽 == 槽) {
        snprintf(缓冲, 大小, "模块 %s 的定义 %s", 堆.模块[k]->名字, 堆.模块[k]->定义[i].名字);
        return;
      }
  snprintf(缓冲, 大小, "槽 %p", static_cast<const void*>(槽));
}

[[noreturn]] void 校验失败(const 锦码值* 槽, const char* 错处) {
  char 处[512];
  写槽处(槽, 处, sizeof 处);
  fprintf(stderr, "垃圾回收后的堆校验失败：%s（载荷 %#llx，标签 %#llx）%s\n", 处,
          static_cast<unsigned long long>(槽->载荷), static_cast<unsigned long long>(槽->标签), 错处);
  报错并中止("堆已损坏：有值在调用期间没有存放在帧槽或垃圾回收根中");
}

bool 在堆区(const void* p) {
  for (const auto& 区 : 校验中的堆->堆区)
    if (p >= 区[0] && p < 区[1]) return true;
  return false;
}

// One slot of a root, the live stack or an object of the new block.
void 记下引用(const 锦码值* 槽) {
  锦码值 v = *槽;
  uint64_t k = 种类(v);
  if (k == 转移地址类) 校验失败(槽, "：转移地址值在回收之后仍然留着");
  if (k == 字节串头类) 校验失败(槽, "：字节串头不在一个字节串对象的开头");
  if (k != 元组类 && k != 堆字节串类 && k != 构造器类) return;
  uint64_t 槽数 = 对象槽数(v);
  if (槽数 == 0) return;
  const 锦码值* p = 槽址(v);
  const 锦码_回收后的堆& 堆 = *校验中的堆;
  if (p < 堆.块开始 || p >= 堆.分配指针) {
    if (在堆区(p)) 校验失败(槽, "：引用指向新块存活部分之外的堆地址（回收之前的旧块）");
    return;  // a static object
  }
  if (槽数 > static_cast<uint64_t>(堆.分配指针 - p)) 校验失败(槽, "：所引用的对象越出新块的存活部分");
  槽记录& 记 = 记录表[p - 堆.块开始];
  if (记.对象大小 == 0) {
    记.对象大小 = static_cast<uint32_t>(槽数);
    记.首引用处 = 槽;
  } else if (记.对象大小 != 槽数) {
    char 另一处[512], 错处[600];
    写槽处(记.首引用处, 另一处, sizeof 另一处);
    snprintf(错处, sizeof 错处, "：引用所带的对象大小 %llu 与%s的引用所带的 %u 不同",
             static_cast<unsigned long long>(槽数), 另一处, 记.对象大小);
    校验失败(槽, 错处);
  }
}

void 校验字节串(size_t 序) {
  const 锦码值* 头 = 校验中的堆->块开始 + 序;
  锦码值 引用 = *记录表[序].首引用处;
  if (种类(*头) != 字节串头类 || 计数字段(*头) != 计数字段(引用))
    校验失败(记录表[序].首引用处, "：所引用的字节串头所记的长度与引用所带的不符");
  if (reinterpret_cast<const char*>(头 + 1)[串长(引用)] != '\0') 校验失败(头, "：字节串的字节之后没有结尾的零字节");
}

// The new block holds exactly what the collection copied, one object after
// another, each copied when a slot scanned before it was found to refer to
// it: walked in order, every object's start is known when it is reached.
void 校验新块() {
  const 锦码_回收后的堆& 堆 = *校验中的堆;
  size_t 存活 = static_cast<size_t>(堆.分配指针 - 堆.块开始);
  for (size_t 序 = 0; 序 < 存活;) {
    uint32_t n = 记录表[序].对象大小;
    if (n == 0) 校验失败(堆.块开始 + 序, "：新块的这一槽不属于任何被引用的对象");
    记录表[序].是对象开头 = true;
    if (种类(*记录表[序].首引用处) == 堆字节串类)
      校验字节串(序);
    else
      for (size_t i = 序; i < 序 + n; ++i) 记下引用(堆.块开始 + i);
    序 += n;
  }
  for (size_t 序 = 0; 序 < 存活; ++序)
    if (记录表[序].对象大小 != 0 && !记录表[序].是对象开头) 校验失败(记录表[序].首引用处, "：引用指向一个对象的中间");
}

}  // namespace

// Where the system grants less address space, a smaller table serves the
// smaller blocks such a run has; a block it cannot hold stops the run.
void 锦码_预备堆校验(uint64_t 最多槽数) {
  for (uint64_t 槽数 = 最多槽数; 槽数 >= 一兆字节 / sizeof(槽记录); 槽数 /= 2) {
    void* p = mmap(nullptr, 槽数 * sizeof(槽记录), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                   -1, 0);
    if (p == MAP_FAILED) continue;
    记录表 = static_cast<槽记录*>(p);
    记录表槽数 = 槽数;
    return;
  }
}

void 锦码_校验回收后的堆(const 锦码_回收后的堆& 堆) {
  校验中的堆 = &堆;
  size_t 存活 = static_cast<size_t>(堆.分配指针 - 堆.块开始);
  if (存活 > 记录表槽数) 报错并中止("堆校验的记录表容不下新块的存活部分");
  memset(static_cast<void*>(记录表), 0, 存活 * sizeof(槽记录));
  for (int32_t i = 0; i < 堆.根数; ++i) 记下引用(堆.根[i]);
  for (int32_t k = 0; k < 堆.模块数; ++k)
    for (size_t i = 0; i < 堆.模块[k]->定义数; ++i) 记下引用(堆.模块[k]->定义[i].槽);
  for (const 锦码值* s = 堆.栈开始; s < 堆.栈指针; ++s) 记下引用(s);
  校验新块();
  // The rest of the block above its live part is what the check of the old
  // block has just read or pages never touched: the copy wrote nothing past
  // its end if the page it ends in is clear.
  校验到页尾为零(堆.分配指针, 堆.块结束);
  校验中的堆 = nullptr;
}

// ---------------------------------------------------------------------------
// The collection interval
// ---------------------------------------------------------------------------
static uint64_t 压力回收间隔() {
  const char* 设置 = getenv("QL_GC_STRESS_INTERVAL_SLOTS");
  long long n = 设置 ? strtoll(设置, nullptr, 10) : 0;
  return n > 0 ? static_cast<uint64_t>(n) : 0;
}

锦码值* 锦码_压力回收阈值(锦码值* 块开始, 锦码值* 分配指针, 锦码值* 常规阈值) {
  static const uint64_t 间隔 = 压力回收间隔();
  if (间隔 == 0) return 块开始 < 常规阈值 ? 块开始 : 常规阈值;
  if (分配指针 >= 常规阈值 || 间隔 - 1 >= static_cast<uint64_t>(常规阈值 - 分配指针)) return 常规阈值;
  return 分配指针 + (间隔 - 1);
}

// ---------------------------------------------------------------------------
// A fault at a stale address
// ---------------------------------------------------------------------------
namespace {
const char* 报告的堆区[2][2];

void 写十六进制(char* 尾, uintptr_t 值) {
  for (int i = 0; i < 16; ++i, 值 >>= 4) *--尾 = "0123456789abcdef"[值 & 0xF];
}

// Async-signal-safe: a fixed text and write. The handler is reset on
// entry, so returning re-runs the access, which then takes the default
// action.
void 旧块访问处理(int, siginfo_t* 信息, void*) {
  const void* 址 = 信息->si_addr;
  for (const auto& 区 : 报告的堆区)
    if (址 >= 区[0] && 址 < 区[1]) {
      char 消息[] = "回收压力模式：访问了垃圾回收之后已封存的堆地址 0x0000000000000000\n";
      写十六进制(消息 + sizeof 消息 - 2, reinterpret_cast<uintptr_t>(址));
      ssize_t 已写 = write(STDERR_FILENO, 消息, sizeof 消息 - 1);
      (void)已写;
      return;
    }
}
}  // namespace

void 锦码_报告旧块访问(const char* 堆区[2][2]) {
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) 报告的堆区[i][j] = 堆区[i][j];
  struct sigaction 处置 = {};
  处置.sa_sigaction = 旧块访问处理;
  处置.sa_flags = SA_SIGINFO | SA_RESETHAND;
  sigemptyset(&处置.sa_mask);
  sigaction(SIGSEGV, &处置, nullptr);
  sigaction(SIGBUS, &处置, nullptr);
}
#endif
