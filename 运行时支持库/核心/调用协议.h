// The call protocol the body macros of 调用.h expand to: frames and their
// slots, the transfer modes between bodies, calls, tail calls and returns,
// direct entries and the call-site cache. Every body's own file compiles it
// (the calls are inline), so it is reached through 锦码.h; a body names none
// of it by hand: its frame does not convert to the raw slots, and a closure
// is made only by the makers of 调用.h and 模块.h. The dispatch loop and the
// runtime's raw closure maker are the core's own (调度内部.h).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "中止.h"
#include "堆.h"
#include "锦码值.h"

struct 跳转;
using 函数体 = 跳转 (*)(锦码值* 帧);
// What a body hands back to the dispatch loop: the next body and its frame.
// A null body ends the loop.
struct 跳转 {
  函数体 代码;
  锦码值* 帧;
};

// Frame slots.
enum 帧槽 : int {
  调用者槽 = 0,
  返回体槽 = 1,
  返回序数槽 = 2,
  结果槽 = 3,
  序数槽 = 4,
  闭包槽 = 5,
  实参槽 = 6,
  首局部槽 = 7,
};
inline constexpr int 最多局部槽 = 64;
// The most arguments a body takes, and so a call supplies.
inline constexpr int 最多实参数 = 15;
// The slots a new frame's header takes: those before the closure.
inline constexpr int 帧头槽数 = 闭包槽;
// The slots a call of n arguments has filled when it enters the callee: the
// header, the closure and the arguments.
constexpr int 调用填槽数(int 实参数) { return 实参槽 + 实参数; }

extern 锦码值* 锦码_栈开始;
extern 锦码值* 锦码_栈结束;
// The top of the live stack, published for the collector and the dispatch
// loop's callers.
extern 锦码_本程序全局 锦码值* 锦码_栈指针;

namespace 锦码内部 {
// The bound the check before every call compares the callee frame with: the
// stack's threshold while the allocation pointer is within the heap's, and
// 0 from the allocation that passes it (堆.h) to the next collection, so
// that every call then collects. One comparison covers both thresholds, and
// no frame is ever built past the stack's reserve.
extern 锦码_本程序全局 uintptr_t 锦码_调用界限;
extern 锦码_本程序全局 锦码值* 锦码_栈垃圾回收阈值;
}  // namespace 锦码内部

void 锦码_函数调用前垃圾回收(锦码值* 被调帧, int 已填槽数);
// The stops a body's own switch ends in. Both are transfers as well as
// functions: a body jumps to them rather than calling them, so that a body
// whose common path calls nothing keeps no native frame.
[[noreturn]] 跳转 锦码_不认识的调用序数(锦码值* 帧);
[[noreturn]] 跳转 锦码_体未经返回就结束(锦码值* 帧);
[[noreturn]] void 锦码_调用非闭包(锦码值 值);

// A closure made of a body alone is recognised by its tag alone; any other
// tuple of at least one element is a closure with captures.
inline bool 是闭包(锦码值 值) { return 是单元元组(值) || (种类(值) == 元组类 && 元素数(值) != 0); }

inline 函数体 闭包代码(锦码值 闭包) {
  if (!是闭包(闭包)) [[unlikely]]
    锦码_调用非闭包(闭包);
  return reinterpret_cast<函数体>(元素(闭包, 0).载荷);
}

inline 锦码值 函数指针(函数体 体) { return {reinterpret_cast<uint64_t>(体), 函数指针类}; }

// The collect-before-call test. A reused frame passed it when it was built,
// against the same stack threshold, so a tail call meets the stack's part
// only when a collection is due anyway.
inline bool 锦码_须先回收(锦码值* 被调帧) { return reinterpret_cast<uintptr_t>(被调帧) >= 锦码内部::锦码_调用界限; }

// The state a body starts in, told apart before its switch looks at the
// resume states.
inline constexpr int64_t 入口序数 = 1;

// Stores a value with one 16-byte write. A slot written as two 8-byte halves
// and then read whole cannot be forwarded from the store buffer, and the
// read waits until both halves have reached the cache.
// The store goes through a vector type that may alias a slot, not through a
// copied temporary: a temporary on the native stack is an array to clang,
// and the stack protector then guards every body that returns.
inline void 锦码_整槽写入(锦码值* 槽, 锦码值 值) {
  typedef uint64_t 双字 __attribute__((vector_size(16), aligned(alignof(锦码值)), may_alias));
  *reinterpret_cast<双字*>(槽) = 双字{值.载荷, 值.标签};
}

// An argument goes straight into its slot as the two words it was made of.
// Assembled in a temporary and copied whole, it would be read back before
// its halves have reached the cache; and a value read from the heap (a
// field, a list's head) copied whole is one clang keeps in a stack temporary
// until the frame is written, since the frame's stores might alias the heap,
// so that the stack protector guards every body that passes one.
inline void 锦码_写实参(锦码值* 槽, 锦码值 值) {
  槽->载荷 = 值.载荷;
  槽->标签 = 值.标签;
}

// The null result is one 16-byte store of a zero register, which the body
// often holds already (it clears its locals with it): two 8-byte stores of
// zeros would be one instruction more at every call.
inline void 锦码_写新帧(锦码值* 被调帧, 锦码值* 调用者, 函数体 返回体, int64_t 返回序数) {
  被调帧[调用者槽] = 栈指针值(调用者);
  被调帧[返回体槽] = 函数指针(返回体);
  被调帧[返回序数槽] = 整数值(返回序数);
  锦码_整槽写入(&被调帧[结果槽], 空值());
  被调帧[序数槽] = 整数值(入口序数);
}

// A frame's own ordinal is an integer from the moment the frame is built,
// and only ever replaced by another: a new state needs its payload alone.
inline void 锦码_置序数(锦码值* 帧, int64_t 序数) { 帧[序数槽].载荷 = static_cast<uint64_t>(序数); }

// A tail call keeps the frame's caller and return: the arguments are values
// already taken, so the rest of the frame is the callee's to fill.
inline void 锦码_重用帧(锦码值* 帧, 锦码值 闭包) {
  锦码_整槽写入(&帧[结果槽], 空值());
  锦码_置序数(帧, 入口序数);
  帧[闭包槽] = 闭包;
}

// Every call first writes the callee's frame whole (its header, the closure
// and the arguments) and then enters it. The uncommon cases (a collection
// due, a value that is no closure, a function the call site has not met)
// are transfers with the callee frame, as the call itself is: the body hands
// them to the dispatch loop instead of calling them, so a body whose common
// path calls nothing keeps no native frame at all.
跳转 锦码_回收后进入单参被调(锦码值* 被调帧);
[[noreturn]] 跳转 锦码_被调非闭包(锦码值* 被调帧);

// A closure with captures, or a value that is no closure: the common test
// is for a closure of a body alone, one compare of its tag with memory, and
// this reads the callee's closure from its frame, so that the test needs
// nothing kept in a register for it.
inline 跳转 锦码_进入多元闭包(锦码值* 被调帧) {
  锦码值 闭包 = 被调帧[闭包槽];
  if (!是闭包(闭包)) [[unlikely]]
    return {&锦码_被调非闭包, 被调帧};
  return {reinterpret_cast<函数体>(元素(闭包, 0).载荷), 被调帧};
}

// 闭包 is the closure as the callee frame holds it, or the value it was
// copied from.
inline 跳转 锦码_进入被调(锦码值* 被调帧, const 锦码值& 闭包) {
  if (锦码_须先回收(被调帧)) [[unlikely]]
    return {&锦码_回收后进入单参被调, 被调帧};
  if (!是单元元组(闭包)) [[unlikely]]
    return 锦码_进入多元闭包(被调帧);
  return {reinterpret_cast<函数体>(元素(闭包, 0).载荷), 被调帧};
}

// The closure is tested where the caller holds it (a global, a slot of its
// own frame, a field), which lies outside the callee frame and was written
// long before: its tag is then one compare with memory. Tested from the
// copy just written into the frame, it would wait for that store; taken
// from the vector register the copy went through, it costs two
// instructions more.
inline 跳转 锦码_调用(锦码值* 帧, 函数体 本体, int 帧长, int64_t 返回序数, const 锦码值& 闭包, 锦码值 实参) {
  锦码值* 被调帧 = 帧 + 帧长;
  锦码_写新帧(被调帧, 帧, 本体, 返回序数);
  被调帧[闭包槽] = 闭包;
  锦码_写实参(&被调帧[实参槽], 实参);
  return 锦码_进入被调(被调帧, 闭包);
}

inline 跳转 锦码_尾调用(锦码值* 帧, 锦码值 闭包, 锦码值 实参) {
  锦码_重用帧(帧, 闭包);
  锦码_写实参(&帧[实参槽], 实参);
  return 锦码_进入被调(帧, 帧[闭包槽]);
}

// The caller reads its result slot whole as soon as it resumes, so the
// result is written in one piece; the resume ordinal is copied by its
// payload (slot 2 always holds an integer), which the caller wrote as one
// 8-byte half.
inline 跳转 锦码_返回(锦码值* 帧, 锦码值 结果值) {
  锦码值* 调用者 = 槽址(帧[调用者槽]);
  锦码_整槽写入(&调用者[结果槽], 结果值);
  锦码_置序数(调用者, 整数(帧[返回序数槽]));
  return {reinterpret_cast<函数体>(帧[返回体槽].载荷), 调用者};
}

inline void 锦码_清空槽位(锦码值* 首槽, int 槽数) {
  for (int i = 0; i < 槽数; ++i) 首槽[i] = 空值();
}

// ---------------------------------------------------------------------------
// A body's frame type and its entries
// ---------------------------------------------------------------------------
// A body's view of its frame. The arity and the number of captures are part
// of the type, so a definition and a closure's maker read them from the
// body's signature: `锦码帧<2>` takes two arguments, `锦码帧<1, 3>` one
// argument and three captures. 入口 is the body's own entry, where it
// resumes after a call.
template <int 实参个数, int 捕获个数 = 0>
struct 锦码帧 {
  static_assert(实参个数 >= 1 && 实参个数 <= 最多实参数, "a body takes one to fifteen arguments");
  static_assert(捕获个数 == 0 || 实参个数 == 1, "a curried body's captures are its arguments");
  static_assert(捕获个数 >= 0 && 捕获个数 <= 15, "a closure captures at most fifteen values");
  static constexpr int 实参数 = 实参个数;
  static constexpr int 捕获数 = 捕获个数;
  // The raw slots, for the body macros alone: a frame converts to no
  // pointer, so a body reaches a slot only by its name.
  锦码值* 槽;
  函数体 入口;
};

template <typename 体类型>
struct 锦码_体签名;
template <int N, int C>
struct 锦码_体签名<跳转 (*)(锦码帧<N, C>)> {
  using 帧类型 = 锦码帧<N, C>;
};
// The frame type of a body, its arity and its number of captures, read from
// its signature.
template <auto 体>
using 锦码_体帧 = typename 锦码_体签名<decltype(体)>::帧类型;
template <auto 体>
inline constexpr int 锦码_体元数 = 锦码_体帧<体>::实参数;
template <auto 体>
inline constexpr int 锦码_体捕获数 = 锦码_体帧<体>::捕获数;

// Where the compiler guarantees tail calls (clang's musttail), a body's entry
// jumps straight to the next body instead of returning to the dispatch loop:
// every transfer between bodies is then one jump, and the native stack stays
// flat because each jump replaces the entry's own frame. Elsewhere the loop
// makes the same transfers.
#if defined(__has_cpp_attribute)
#if __has_cpp_attribute(clang::musttail)
#define 锦码_保证尾调用 1
#endif
#endif

// A body's arguments all live in its frame, from slot 6 on. A call that
// supplies every argument at once writes them there and enters the body
// directly (锦码_直接进入); the last application of a curried closure enters
// through 锦码_进入 instead, which first moves the arguments collected in the
// closure into the frame beside the last one.
// Without that guarantee, an optimising compiler still makes the jump a tail
// call in nearly every body; where it does not, each such body leaves a
// native frame behind. The jump is therefore taken only while the native
// stack stays within a margin of the dispatch loop's, and past it the next
// transfer returns to the loop, which unwinds them all. A build whose
// binaries are checked to make every such jump a jump (QELUN_TAIL_JUMPS_CHECKED,
// set by CMakeLists.txt together with the test that disassembles them) needs
// no margin.
#if !defined(锦码_保证尾调用) && defined(__GNUC__) && defined(__x86_64__) && defined(__OPTIMIZE__)
#if defined(QELUN_TAIL_JUMPS_CHECKED)
#define 锦码_已验尾调用 1
#else
#define 锦码_限深尾调用 1
extern 锦码_本程序全局 uintptr_t 锦码_直接转移栈底;
// The stack pointer named as a variable, so the margin test compares it in
// place instead of copying it out first.
register uintptr_t 锦码_栈顶寄存器 asm("rsp");
[[gnu::always_inline]] inline uintptr_t 锦码_原生栈顶() { return 锦码_栈顶寄存器; }
#endif
#endif

// g++ merges the tails of a body's transfers (the jump through the code,
// the stores of a return) into one, reached by a jump from each: one
// instruction more at most transfers, where each copy of the tail is a
// few. An entry keeps its own copies.
#if defined(__GNUC__) && !defined(__clang__)
#define 锦码_入口代码 __attribute__((optimize("no-crossjumping")))
#else
#define 锦码_入口代码
#endif

// A body never hands back a null body: only the exit continuation, itself
// entered by the jump, returns the null body that ends the loop.
template <auto 体>
锦码_入口代码 跳转 锦码_直接进入(锦码值* 帧) {
  跳转 下一步 = 体(锦码_体帧<体>{帧, &锦码_直接进入<体>});
#if defined(锦码_保证尾调用)
  [[clang::musttail]] return 下一步.代码(下一步.帧);
#elif defined(锦码_已验尾调用)
  return 下一步.代码(下一步.帧);
#elif defined(锦码_限深尾调用)
  if (锦码_原生栈顶() > 锦码_直接转移栈底) [[likely]]
    return 下一步.代码(下一步.帧);
  return 下一步;
#else
  return 下一步;
#endif
}

// Slot 6 receives the last argument; the closure holds the earlier ones.
template <int 实参数>
inline void 锦码_展开已收实参(锦码值* 帧) {
  帧[实参槽 + 实参数 - 1] = 帧[实参槽];
  for (int i = 0; i + 1 < 实参数; ++i) 帧[实参槽 + i] = 元素(帧[闭包槽], static_cast<uint64_t>(i) + 1);
}

template <auto 体>
锦码_入口代码 跳转 锦码_柯里进入(锦码值* 帧) {
  锦码_展开已收实参<锦码_体元数<体>>(帧);
#ifdef 锦码_保证尾调用
  [[clang::musttail]] return 锦码_直接进入<体>(帧);
#else
  return 锦码_直接进入<体>(帧);
#endif
}

// The entry of a body reached through a closure: one-argument bodies are
// entered directly, others after their arguments have been laid out.
template <auto 体>
inline constexpr 函数体 锦码_进入 = 锦码_体元数<体> == 1 ? &锦码_直接进入<体> : &锦码_柯里进入<体>;

// A body called by its name (调用体, 尾调用体) rather than through a closure
// value: the call writes its arguments into the callee's frame and enters
// the body directly, allocating nothing. The closure slot holds the body's
// one closure, in static memory, which a collection leaves where it is, so
// that the frame is whole and 本闭包() is the body itself.
template <auto 体>
inline 锦码值 锦码_静态闭包槽[1] = {函数指针(锦码_进入<体>)};

template <auto 体>
inline 锦码值 锦码_静态闭包() {
  return 元组引用(锦码_静态闭包槽<体>, 1);
}

template <auto 体>
跳转 锦码_回收后直接进入(锦码值* 被调帧) {
  锦码_函数调用前垃圾回收(被调帧, 调用填槽数(锦码_体元数<体>));
  return {&锦码_直接进入<体>, 被调帧};
}

template <auto 体, typename... 值>
[[gnu::always_inline]] inline 跳转 锦码_以名进入(锦码值* 被调帧, 值... 实参值) {
  static_assert(sizeof...(值) == 锦码_体元数<体>, "调用体 supplies exactly the body's arguments");
  static_assert(锦码_体捕获数<体> == 0, "调用体 calls a body that captures nothing; 新闭包 makes one with captures");
  int i = 实参槽;
  (锦码_写实参(&被调帧[i++], 实参值), ...);
  if (锦码_须先回收(被调帧)) [[unlikely]]
    return {&锦码_回收后直接进入<体>, 被调帧};
  return {&锦码_直接进入<体>, 被调帧};
}

template <auto 体, typename... 值>
[[gnu::always_inline]] inline 跳转 锦码_调用体(锦码值* 帧, 函数体 本体, int 帧长, int64_t 返回序数, 值... 实参值) {
  锦码值* 被调帧 = 帧 + 帧长;
  锦码_写新帧(被调帧, 帧, 本体, 返回序数);
  被调帧[闭包槽] = 锦码_静态闭包<体>();
  return 锦码_以名进入<体>(被调帧, 实参值...);
}

template <auto 体, typename... 值>
[[gnu::always_inline]] inline 跳转 锦码_尾调用体(锦码值* 帧, 值... 实参值) {
  锦码_重用帧(帧, 锦码_静态闭包<体>());
  return 锦码_以名进入<体>(帧, 实参值...);
}

// Curried functions register the entry of their first application with the
// direct entry of their body and their arity (模块.h does it for every
// definition and every closure it makes of a body).
void 锦码_登记直接入口(函数体 柯里入口, 函数体 直接入口, int 实参数);

// Closures are made from entries here alone, and only the makers that check
// a body's arity and captures against the closure reach it: 新闭包 (调用.h),
// 新函数 and 新服务函数 (模块.h). A closure of a two-argument body's entry,
// or one missing a capture, would read past its tuple when entered.
template <auto 体, typename... 值>
锦码值 新闭包(值... 捕获值);
template <auto 体>
锦码值 新函数();
template <auto 服务>
锦码值 新服务函数();
class 锦码_闭包制造 {
  template <函数体 入口, typename... 值>
  static 锦码值 造(值... 捕获值) {
    constexpr uint64_t n = 1 + sizeof...(值);
    锦码值* 槽 = 分配槽位(n);
    槽[0] = 函数指针(入口);
    [[maybe_unused]] uint64_t i = 1;
    ((槽[i++] = 捕获值), ...);
    return 元组引用(槽, n);
  }
  // A curried function's first closure; its direct entry is registered the
  // first time one is made.
  template <函数体 入口, 函数体 直接入口, int 实参数>
  static 锦码值 造柯里() {
    if constexpr (直接入口 != nullptr) {
      static const bool 已登记 = (锦码_登记直接入口(入口, 直接入口, 实参数), true);
      (void)已登记;
    }
    return 造<入口>();
  }

  template <auto 体, typename... 值>
  friend 锦码值 新闭包(值... 捕获值);
  template <auto 体>
  friend 锦码值 新函数();
  template <auto 服务>
  friend 锦码值 新服务函数();
};

inline void 锦码_检查入口序数(锦码值* 帧) {
  if (整数(帧[序数槽]) != 入口序数) [[unlikely]]
    锦码_不认识的调用序数(帧);
}

// ---------------------------------------------------------------------------
// Calls that supply every argument
// ---------------------------------------------------------------------------
// The direct entry of the curried function whose first application is 柯里入口,
// if it takes exactly 实参数 arguments; else null.
函数体 锦码_查找直接入口(函数体 柯里入口, int 实参数);

// What one call site saw last: a first-application entry and where a call
// of it with the site's number of arguments goes.
struct 锦码_调用点 {
  函数体 柯里入口;
  函数体 入口;
};
#define 锦码_调用点缓存()  \
  ([]() -> 锦码_调用点& {  \
    static 锦码_调用点 点; \
    return 点;             \
  }())

// The slow paths of a call of n arguments, indexed by n: where the closure in
// 被调帧's closure slot goes when applied to the n arguments after it (the
// function's direct entry when it takes exactly n, else an entry that
// applies them one at a time, as f(a1)...(an) would, remembered in the call
// site), and the same after the collection due first. They are transfers
// like the others; the call site travels in the slot after the arguments,
// which is past the filled slots a collection scans.
using 按元数入口表 = std::array<函数体, 最多实参数 + 1>;
extern 锦码_本程序全局 const 按元数入口表 锦码_选定入口后进入;
extern 锦码_本程序全局 const 按元数入口表 锦码_回收后进入多;

template <int n>
inline 跳转 锦码_带调用点转移(锦码值* 被调帧, 锦码_调用点& 点, 函数体 去处) {
  被调帧[调用填槽数(n)] = 静态对象指针(&点);
  return {去处, 被调帧};
}

// 闭包 is the closure the callee frame holds, or the value it was copied
// from (see 锦码_调用).
template <int n>
[[gnu::always_inline]] inline 跳转 锦码_进入被调多(锦码值* 被调帧, 锦码_调用点& 点, 锦码值 闭包) {
  static_assert(n >= 1 && n <= 最多实参数, "a call supplies one to fifteen arguments");
  if (锦码_须先回收(被调帧)) [[unlikely]]
    return 锦码_带调用点转移<n>(被调帧, 点, 锦码_回收后进入多[n]);
  if (是单元元组(闭包) && reinterpret_cast<函数体>(元素(闭包, 0).载荷) == 点.柯里入口) [[likely]]
    return {点.入口, 被调帧};
  return 锦码_带调用点转移<n>(被调帧, 点, 锦码_选定入口后进入[n]);
}

template <typename... 值>
[[gnu::always_inline]] inline 跳转 锦码_调用多(锦码值* 帧, 函数体 本体, int 帧长, int64_t 返回序数, 锦码_调用点& 点,
                                               const 锦码值& 闭包, 值... 实参值) {
  锦码值* 被调帧 = 帧 + 帧长;
  锦码_写新帧(被调帧, 帧, 本体, 返回序数);
  被调帧[闭包槽] = 闭包;
  int i = 实参槽;
  (锦码_写实参(&被调帧[i++], 实参值), ...);
  return 锦码_进入被调多<sizeof...(实参值)>(被调帧, 点, 闭包);
}

template <typename... 值>
[[gnu::always_inline]] inline 跳转 锦码_尾调用多(锦码值* 帧, 锦码_调用点& 点, 锦码值 闭包, 值... 实参值) {
  锦码_重用帧(帧, 闭包);
  int i = 实参槽;
  (锦码_写实参(&帧[i++], 实参值), ...);
  return 锦码_进入被调多<sizeof...(实参值)>(帧, 点, 帧[闭包槽]);
}
