// The managed stack, the dispatch loop and the runtime's own bodies.
//
// Bodies never nest on the native stack: each returns a 跳转 to the
// dispatch loop, which enters the next body, or jumps to that body itself
// (调用.h says when). Calls, returns and tail calls are therefore jumps, and
// the depth of calls is bounded only by the managed stack.
#include "调用.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

#include "中止.h"
#include "堆.h"
#include "模块.h"
#include "调度内部.h"
#include "调用协议.h"
#include "锦码值.h"

锦码值* 锦码_栈开始;
锦码值* 锦码_栈结束;
锦码值* 锦码内部::锦码_栈垃圾回收阈值;
锦码值* 锦码_栈指针;

static bool 调度循环运行中;
#ifdef 锦码_限深尾调用
// Outside the dispatch loop no body jumps to the next.
uintptr_t 锦码_直接转移栈底 = UINTPTR_MAX;
// The native stack bodies may use below the loop's before a transfer
// returns to it: a few thousand frames, far inside the thread's stack.
static constexpr uintptr_t 直接转移栈余量 = 256 * 1024;
#endif

void 锦码_运行调度循环(跳转 起点) {
  调度循环运行中 = true;
#ifdef 锦码_限深尾调用
  锦码_直接转移栈底 = 锦码_原生栈顶() - 直接转移栈余量;
#endif
  跳转 j = 起点;
  while (j.代码) j = j.代码(j.帧);
#ifdef 锦码_限深尾调用
  锦码_直接转移栈底 = UINTPTR_MAX;
#endif
  调度循环运行中 = false;
}

跳转 锦码程序退出续延(锦码值* 帧) {
  锦码_栈指针 = 帧;
  return {nullptr, 帧};
}

跳转 锦码_不认识的调用序数(锦码值* 帧) { 锦码_运行时报错并中止(静态串("不认识的调用序数"), 帧[序数槽]); }

跳转 锦码_体未经返回就结束(锦码值* 帧) { 锦码_运行时报错并中止(静态串("闭包体未经返回就结束"), 帧[序数槽]); }

void 锦码_调用非闭包(锦码值 值) { 锦码_运行时报错并中止(静态串("试图调用的值不是闭包"), 值); }

[[noreturn]] 跳转 锦码_被调非闭包(锦码值* 被调帧) { 锦码_调用非闭包(被调帧[闭包槽]); }

锦码公开体(锦码类型描述体, 实参名(类型参数), 局部名())
  返回(新构造器(1, 实参(类型参数)));
锦码体结束

// ---------------------------------------------------------------------------
// Applying a closure to several arguments
// ---------------------------------------------------------------------------
// The argument is a tuple (f, a1, ..., an); the result is f(a1)...(an). The
// last application is a tail call, so a tail call of several arguments
// leaves no frame behind.
锦码体(依次应用体, 实参名(应用元组), 局部名(已应用, 下个位置))
  局部(已应用) = 元素(实参(应用元组), 0);
  局部(下个位置) = 整数值(1);
  while (static_cast<uint64_t>(整数(局部(下个位置))) + 1 < 元素数(实参(应用元组))) {
    调用(局部(已应用), 元素(实参(应用元组), static_cast<uint64_t>(整数(局部(下个位置)))));
    局部(已应用) = 结果();
    局部(下个位置) = 整数值(整数(局部(下个位置)) + 1);
  }
  if (元素数(实参(应用元组)) == 1) 返回(局部(已应用));
  尾调用(局部(已应用), 元素(实参(应用元组), static_cast<uint64_t>(整数(局部(下个位置)))));
锦码体结束

锦码值 锦码_依次应用闭包() { return 锦码_静态闭包<依次应用体>(); }

锦码值 锦码_应用元组(锦码值 闭包, std::initializer_list<锦码值> 实参值) {
  锦码值* 槽 = 分配槽位(1 + 实参值.size());
  槽[0] = 闭包;
  uint64_t i = 1;
  for (锦码值 v : 实参值) 槽[i++] = v;
  return 元组引用(槽, i);
}

// A call of several arguments that cannot enter a body directly: the frame
// holds the closure and the n arguments after it, and becomes a call of the
// applying body with the tuple (f, a1, ..., an).
template <int n>
static 跳转 逐个应用体(锦码值* 帧) {
  锦码值* 槽 = 分配槽位(1 + n);
  for (int i = 0; i <= n; ++i) 槽[i] = 帧[闭包槽 + i];
  帧[闭包槽] = 锦码_依次应用闭包();
  帧[实参槽] = 元组引用(槽, 1 + n);
  return {锦码_进入<依次应用体>, 帧};
}

// A table of one body for each number of arguments (index 0 is never
// used); 取 names the body for n.
template <typename 取体, size_t... n>
static constexpr 按元数入口表 按元数表(取体 取, std::index_sequence<n...>) {
  return {取.template operator()<static_cast<int>(n)>()...};
}
template <typename 取体>
static constexpr 按元数入口表 按元数表(取体 取) {
  return 按元数表(取, std::make_index_sequence<最多实参数 + 1>());
}
static constexpr auto 逐个应用入口 = 按元数表([]<int n>() { return &逐个应用体<n>; });

template <int n>
static 锦码_调用点& 留下的调用点(锦码值* 被调帧) {
  return *static_cast<锦码_调用点*>(const_cast<void*>(静态对象地址(被调帧[调用填槽数(n)])));
}

template <int n>
static 跳转 选定入口后进入体(锦码值* 被调帧) {
  锦码_调用点& 点 = 留下的调用点<n>(被调帧);
  锦码值 闭包 = 被调帧[闭包槽];
  if (!是单元元组(闭包)) return {逐个应用入口[n], 被调帧};
  函数体 柯里入口 = reinterpret_cast<函数体>(元素(闭包, 0).载荷);
  if (柯里入口 != 点.柯里入口) {
    函数体 直接 = 锦码_查找直接入口(柯里入口, n);
    点 = {柯里入口, 直接 ? 直接 : 逐个应用入口[n]};
  }
  return {点.入口, 被调帧};
}

template <int n>
static 跳转 回收后进入多体(锦码值* 被调帧) {
  锦码_函数调用前垃圾回收(被调帧, 调用填槽数(n));
  return 选定入口后进入体<n>(被调帧);
}

constexpr 按元数入口表 锦码_选定入口后进入 = 按元数表([]<int n>() { return &选定入口后进入体<n>; });
constexpr 按元数入口表 锦码_回收后进入多 = 按元数表([]<int n>() { return &回收后进入多体<n>; });

跳转 锦码_回收后进入单参被调(锦码值* 被调帧) {
  锦码_函数调用前垃圾回收(被调帧, 调用填槽数(1));
  return {闭包代码(被调帧[闭包槽]), 被调帧};
}

锦码值 锦码_调用闭包(锦码值 闭包, std::initializer_list<锦码值> 实参值) {
  if (调度循环运行中) 锦码_运行时报错并中止(静态串("锦码_调用闭包只能在调度循环之外使用"), 闭包);
  // A base frame at the stack's start receives the result, like the first
  // frame of a program run.
  锦码值* 基帧 = 锦码_栈开始;
  锦码_写新帧(基帧, 基帧, &锦码程序退出续延, 1);
  锦码值* 被调帧 = 基帧 + 帧头槽数;
  锦码_写新帧(被调帧, 基帧, &锦码程序退出续延, 1);
  被调帧[闭包槽] = 锦码_依次应用闭包();
  被调帧[实参槽] = 锦码_应用元组(闭包, 实参值);
  锦码_调用前检查(被调帧, 调用填槽数(1));
  锦码_运行调度循环({闭包代码(被调帧[闭包槽]), 被调帧});
  锦码_栈指针 = 锦码_栈开始;
  return 基帧[结果槽];
}

void 锦码_强制垃圾回收() {
  if (调度循环运行中) 锦码_运行时报错并中止(静态串("锦码_强制垃圾回收只能在调度循环之外使用"), 空值());
  锦码_函数调用前垃圾回收(锦码_栈开始, 0);
}

// ---------------------------------------------------------------------------
// Direct entries of curried functions
// ---------------------------------------------------------------------------
// A table from first-application entry to direct entry, filled while the
// definition tables are built and when tests make closures of bodies, and
// searched when a call site meets a function it has not seen. Registration
// only appends: the entries come in no order, and keeping them sorted as
// they came moved half the table at each one. The table is sorted (and rid
// of entries registered twice) at the first search after a registration.
// It is dense, so that filling it at start-up touches only the few pages its
// entries take.
namespace {
struct 直接入口项 {
  函数体 柯里入口;
  函数体 直接入口;
  int 实参数;
};
constexpr size_t 最多直接入口 = 2048;
直接入口项 直接入口表[最多直接入口];
size_t 直接入口数;
bool 直接入口已排序 = true;

bool 入口在前(const 直接入口项& 甲, const 直接入口项& 乙) { return std::less<函数体>()(甲.柯里入口, 乙.柯里入口); }

// The same first-application entry always leads to the same direct entry
// and arity (both follow from the curried function's body), so of entries
// registered twice one is kept.
void 排序直接入口表() {
  直接入口项* 尾 = 直接入口表 + 直接入口数;
  std::sort(直接入口表, 尾, 入口在前);
  直接入口数 = static_cast<size_t>(
      std::unique(直接入口表, 尾,
                  [](const 直接入口项& 甲, const 直接入口项& 乙) { return 甲.柯里入口 == 乙.柯里入口; }) -
      直接入口表);
  直接入口已排序 = true;
}
}  // namespace

void 锦码_登记直接入口(函数体 柯里入口, 函数体 直接入口, int 实参数) {
  if (直接入口数 == 最多直接入口) 排序直接入口表();
  if (直接入口数 == 最多直接入口) 报错并中止("柯里化函数的直接入口过多");
  直接入口表[直接入口数++] = {柯里入口, 直接入口, 实参数};
  直接入口已排序 = false;
}

函数体 锦码_查找直接入口(函数体 柯里入口, int 实参数) {
  if (!直接入口已排序) 排序直接入口表();
  const 直接入口项* 首 = 直接入口表;
  const 直接入口项* 尾 = 首 + 直接入口数;
  const 直接入口项* 处 = std::lower_bound(首, 尾, 直接入口项{柯里入口, nullptr, 0}, 入口在前);
  return 处 != 尾 && 处->柯里入口 == 柯里入口 && 处->实参数 == 实参数 ? 处->直接入口 : nullptr;
}
