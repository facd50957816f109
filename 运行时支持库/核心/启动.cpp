// Process start-up.
#include "启动.h"

#include <signal.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "堆内部.h"
#include "异常.h"
#include "中止.h"
#include "模块.h"
#include "调度内部.h"
#include "锦码值.h"

int32_t 全局参数数量;
char** 全局参数值;

static constexpr char 运行时标记[] = "@锦码:启用性能分析=1";
static_assert(sizeof 运行时标记 - 1 == 28);
static constexpr uint64_t 默认栈大小 = 0x2000000;  // slots: 512 MiB

static bool 是运行时标记(const char* 实参) { return strncmp(实参, 运行时标记, sizeof 运行时标记 - 1) == 0; }

// Hides every argument that carries the runtime flag, wherever it stands,
// by moving the others (and the program name in front of them) up to the
// end of the vector: the strings themselves stay where they are.
void 锦码_隐藏运行时标记(int argc, char** argv) {
  int 写 = argc;
  for (int 读 = argc - 1; 读 >= 1; --读)
    if (!是运行时标记(argv[读])) argv[--写] = argv[读];
  if (argc > 0) argv[--写] = argv[0];
  全局参数数量 = argc - 写;
  全局参数值 = argv + 写;
}

// A leading optionally signed decimal integer; text that is not a number
// gives 0, an unset variable too.
static int64_t 读取环境数值(const char* 名字, bool* 已设置) {
  const char* 值 = getenv(名字);
  *已设置 = 值 != nullptr;
  return 值 ? strtoll(值, nullptr, 10) : 0;
}

// A negative setting is kept as its masked size for the message, and marks
// the heap as impossible to configure.
static uint64_t 读取堆大小设置(const char* 名字, uint64_t 默认值, bool* 为负) {
  bool 已设置;
  int64_t n = 读取环境数值(名字, &已设置);
  if (!已设置) return 默认值;
  if (n < 0) *为负 = true;
  return (static_cast<uint64_t>(n) & 0xFFFFFFFFFFFULL) * (一兆字节 / 槽字节);
}

static void 配置并分配堆() {
  bool 为负 = false;
  uint64_t 初始堆大小值 = 读取堆大小设置("QL_GC_INITIAL_HEAP_SIZE_MB", 默认初始堆大小, &为负);
  uint64_t 最大堆大小值 = 读取堆大小设置("QL_GC_MAX_HEAP_SIZE_MB", 默认最大堆大小, &为负);
  if (初始堆大小值 != 默认初始堆大小) fprintf(stderr, "锦码初始堆已设为 %.2f MB\n", 兆字节数(初始堆大小值));
  if (最大堆大小值 != 默认最大堆大小) fprintf(stderr, "锦码最大堆已设为 %.2f MB\n", 兆字节数(最大堆大小值));
  uint64_t 槽数 = 初始堆大小值 < 最大堆大小值 ? 初始堆大小值 : 最大堆大小值;
  if (为负 || !锦码_初始化主堆(槽数, 最大堆大小值)) 报错并中止("无法初始化主堆");
}

bool 锦码_栈受地址空间所限;

static void* 映射栈(uint64_t 槽数) {
  void* p = mmap(nullptr, 槽数 * 槽字节, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

// The default stack when the system grants it, mapped at the first try;
// else half of the largest range it grants (the other half stays for the
// platform's allocator), down to a small floor. Null when not even that,
// or when the range is there but a writable mapping of it is refused;
// *槽数 is the size mapped.
static void* 映射默认栈(uint64_t* 槽数) {
  constexpr uint64_t 最少字节 = 一兆字节;
  *槽数 = 默认栈大小;
  if (void* p = 映射栈(*槽数)) return p;
  uint64_t 可得 = 可预留字节(最少字节, 默认栈大小 * 槽字节);
  if (可得 == 0 || 可得 == 默认栈大小 * 槽字节) return nullptr;
  锦码_栈受地址空间所限 = true;
  *槽数 = (可得 / 2 > 最少字节 ? 可得 / 2 : 最少字节) / 槽字节;
  return 映射栈(*槽数);
}

static void 配置并分配栈() {
  bool 已设置;
  int64_t n = 读取环境数值("QL_GC_INITIAL_STACK_SIZE_MB", &已设置);
  uint64_t 栈大小 = 已设置 ? static_cast<uint64_t>(n) << 20 : 默认栈大小;
  if (栈大小 != 默认栈大小) fprintf(stderr, "锦码初始栈已设为 %.0f MB\n", 兆字节数(栈大小));
  // A setting of 0, a negative one or one past the address space cannot be
  // mapped; the check on n keeps the shift from wrapping into a small size.
  void* p = nullptr;
  if (!已设置)
    p = 映射默认栈(&栈大小);
  else if (n > 0 && n < (INT64_C(1) << 23))
    p = 映射栈(栈大小);
  if (!p)
    报错并中止(已设置 ? "无法分配锦码栈；请检查 QL_GC_INITIAL_STACK_SIZE_MB 的设置"
                      : "无法分配锦码栈；系统给不出地址空间，请放宽进程地址空间上限（ulimit -v）");
  锦码_栈开始 = static_cast<锦码值*>(p);
  锦码_栈结束 = 锦码_栈开始 + 栈大小;
  锦码内部::锦码_栈垃圾回收阈值 = 锦码_栈开始 + static_cast<uint64_t>(static_cast<double>(栈大小) * 80 / 100);
  锦码_重定界限();
  锦码_栈指针 = 锦码_栈开始;
}

void 设置运行时信号处置() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGCHLD, SIG_DFL);
}

void 锦码_初始化运行时(int argc, char** argv) {
  设置运行时信号处置();
  锦码_隐藏运行时标记(argc, argv);
  配置并分配堆();
  const char* 调试 = getenv("QL_GC_DEBUG_FLAG");
  垃圾回收调试标记 = 调试 && strcmp(调试, "1") == 0;
  锦码_安装全局异常处理器();
  // Once, before any module runs: a seed the program sets later is the one
  // its draws follow.
  srand(static_cast<unsigned>(time(nullptr)));
  配置并分配栈();
}
