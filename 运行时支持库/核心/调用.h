// Frames, the call protocol and the API for writing a body.
//
// A body is a resumable state machine over its frame on the managed stack,
// written top to bottom as an ordinary function whose first statement opens
// it. Each call site is a resume point made by the call macro, in the manner
// of protothreads:
//
//   // 列长度 list: the number of its cells.
//   static 跳转 长度体(锦码帧<1> 帧) {          // one argument, no captures
//     锦码体开始(实参名(列), 局部名(剩余, 计数));
//     局部(剩余) = 实参(列);
//     局部(计数) = 整数值(0);
//     while (是缀(局部(剩余))) {
//       局部(计数) = 整数值(整数(局部(计数)) + 1);
//       局部(剩余) = 列尾(局部(剩余));
//     }
//     返回(局部(计数));
//     锦码体结束;
//   }
//
// Rules, each enforced by the compiler (tests/compile_fail/ holds a case of
// each):
//  * The frame's template arguments are the body's arity and its number of
//    captures; 实参名 names every argument, 局部名 every local slot, 捕获名 (an
//    optional third list) every capture. 局部, 实参 and 捕获 take only those
//    names, so no index can reach past the body's own slots.
//  * A closure is made from a body only by 新闭包<体>(captures...), which
//    takes a one-argument body and exactly the captures its frame declares,
//    or by 新函数<体> and the definition rows, which curry a body of any arity
//    that captures nothing.
//  * Every value that must survive a call lives in a frame slot. After a
//    call returns, a collection may have moved every heap object; a 锦码值
//    local, initialised or not, and an initialised local of any type whose
//    scope spans a call site do not compile (the resume label would jump past
//    its initialisation). An uninitialised local of a scalar type (an
//    integer, a pointer) is beyond the compiler's reach: the rule is the
//    author's there.
//  * No call site inside a nested `switch`: its resume label would belong to
//    the inner switch. The resume labels have a type of their own, which no
//    other switch accepts.
// Between two calls a body may allocate freely; nothing moves. Runtime
// services (functions of values, prefix 锦码_) never collect and never enter
// a body.
#pragma once

#include <cstdint>
#include <cstring>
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
// The slots a new frame's header takes: those before the closure.
inline constexpr int 帧头槽数 = 闭包槽;
// The slots a call of n arguments has filled when it enters the callee: the
// header, the closure and the arguments.
constexpr int 调用填槽数(int 实参数) { return 实参槽 + 实参数; }

extern 锦码值* 锦码栈开始;
extern 锦码值* 锦码栈结束;
// The top of the live stack, published for the collector and the dispatch
// loop's callers.
extern 锦码_本程序全局 锦码值* 锦码_栈指针;

// The thresholds the check before every call compares against; only the
// collector moves them.
namespace 锦码内部 {
extern 锦码_本程序全局 锦码值* 锦码_当前堆垃圾回收阈值;
extern 锦码_本程序全局 锦码值* 锦码栈垃圾回收阈值;
}  // namespace 锦码内部

void 锦码_函数调用前垃圾回收(锦码值* 被调帧, int 已填槽数);
[[noreturn]] void 锦码_不认识的调用序数(锦码值* 帧);
[[noreturn]] void 锦码_调用非闭包(锦码值 值);

// Runs bodies from 起点 until one hands back a null body (the exit
// continuation does).
void 锦码_运行调度循环(跳转 起点);
跳转 锦码程序退出续延(锦码值* 帧);

// A closure made of a body alone is recognised by its tag alone; any other
// tuple of at least one element is a closure with captures.
inline bool 是闭包(锦码值 值) { return 是单元元组(值) || (种类(值) == 元组类 && 元素数(值) != 0); }

inline 函数体 闭包代码(锦码值 闭包) {
  if (!是闭包(闭包)) [[unlikely]]
    锦码_调用非闭包(闭包);
  return reinterpret_cast<函数体>(元素(闭包, 0).载荷);
}

inline 锦码值 函数指针(函数体 体) { return {reinterpret_cast<uint64_t>(体), 函数指针类}; }

// The collect-before-call test: one comparison for the heap, one for the
// stack, so no frame is ever built past the stack's reserve.
inline bool 锦码_须先回收(锦码值* 被调帧) {
  return 锦码_当前分配指针 > 锦码内部::锦码_当前堆垃圾回收阈值 || 被调帧 >= 锦码内部::锦码栈垃圾回收阈值;
}

inline void 锦码_调用前检查(锦码值* 被调帧, int 已填槽数) {
  if (锦码_须先回收(被调帧)) [[unlikely]]
    锦码_函数调用前垃圾回收(被调帧, 已填槽数);
}

// The state a body starts in: its own switch's first case.
inline constexpr int64_t 入口序数 = 1;

inline void 锦码_写新帧(锦码值* 被调帧, 锦码值* 调用者, 函数体 返回体, int64_t 返回序数) {
  被调帧[调用者槽] = 栈指针值(调用者);
  被调帧[返回体槽] = 函数指针(返回体);
  被调帧[返回序数槽] = 整数值(返回序数);
  被调帧[结果槽] = 空值();
  被调帧[序数槽] = 整数值(入口序数);
}

// A frame's own ordinal is an integer from the moment the frame is built,
// and only ever replaced by another: a new state needs its payload alone.
inline void 锦码_置序数(锦码值* 帧, int64_t 序数) { 帧[序数槽].载荷 = static_cast<uint64_t>(序数); }

// A tail call keeps the frame's caller and return: the arguments are values
// already taken, so the rest of the frame is the callee's to fill.
inline void 锦码_重用帧(锦码值* 帧, 锦码值 闭包) {
  帧[结果槽] = 空值();
  锦码_置序数(帧, 入口序数);
  帧[闭包槽] = 闭包;
}

// Every call first writes the callee's frame whole (its header, the closure
// and the arguments) and then enters it. The uncommon cases (a collection
// due, a function the call site has not met) are entered as the call's last
// act, a jump out of the body rather than a call from it, so the common path
// keeps nothing in saved registers.
跳转 锦码_回收后进入(锦码值* 被调帧, int 已填槽数);

// The callee frame is already where the stop for a value that is no closure
// takes its argument, so the test costs the common path no moves.
[[noreturn]] void 锦码_被调非闭包(锦码值* 被调帧);

inline 跳转 锦码_进入被调(锦码值* 被调帧, int 已填槽数) {
  if (锦码_须先回收(被调帧)) [[unlikely]]
    return 锦码_回收后进入(被调帧, 已填槽数);
  锦码值 闭包 = 被调帧[闭包槽];
  if (!是闭包(闭包)) [[unlikely]]
    锦码_被调非闭包(被调帧);
  return {reinterpret_cast<函数体>(元素(闭包, 0).载荷), 被调帧};
}

inline 跳转 锦码_调用(锦码值* 帧, 函数体 本体, int 帧长, int64_t 返回序数, 锦码值 闭包, 锦码值 实参) {
  锦码值* 被调帧 = 帧 + 帧长;
  锦码_写新帧(被调帧, 帧, 本体, 返回序数);
  被调帧[闭包槽] = 闭包;
  被调帧[实参槽] = 实参;
  return 锦码_进入被调(被调帧, 调用填槽数(1));
}

inline 跳转 锦码_尾调用(锦码值* 帧, 锦码值 闭包, 锦码值 实参) {
  锦码_重用帧(帧, 闭包);
  帧[实参槽] = 实参;
  return 锦码_进入被调(帧, 调用填槽数(1));
}

// Stores a value with one 16-byte write. A slot written as two 8-byte halves
// and then read whole cannot be forwarded from the store buffer, and the
// read waits until both halves have reached the cache.
inline void 锦码_整槽写入(锦码值* 槽, 锦码值 值) {
  typedef uint64_t 双字 __attribute__((vector_size(16)));
  双字 两半 = {值.载荷, 值.标签};
  std::memcpy(static_cast<void*>(槽), &两半, sizeof 两半);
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
// Writing a body
// ---------------------------------------------------------------------------
// A body's view of its frame. The arity and the number of captures are part
// of the type, so a definition and a closure's maker read them from the
// body's signature: `锦码帧<2>` takes two arguments, `锦码帧<1, 3>` one
// argument and three captures. 入口 is the body's own entry, where it
// resumes after a call.
template <int 实参个数, int 捕获个数 = 0>
struct 锦码帧 {
  static_assert(实参个数 >= 1 && 实参个数 <= 15, "a body takes one to fifteen arguments");
  static_assert(捕获个数 == 0 || 实参个数 == 1, "a curried body's captures are its arguments");
  static_assert(捕获个数 >= 0 && 捕获个数 <= 15, "a closure captures at most fifteen values");
  static constexpr int 实参数 = 实参个数;
  static constexpr int 捕获数 = 捕获个数;
  锦码值* 槽;
  函数体 入口;
  operator 锦码值*() const { return 槽; }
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
// transfer returns to the loop, which unwinds them all.
#if !defined(锦码_保证尾调用) && defined(__GNUC__) && defined(__x86_64__) && defined(__OPTIMIZE__)
#define 锦码_限深尾调用 1
extern 锦码_本程序全局 uintptr_t 锦码_直接转移栈底;
// The stack pointer named as a variable, so the margin test compares it in
// place instead of copying it out first.
register uintptr_t 锦码_栈顶寄存器 asm("rsp");
[[gnu::always_inline]] inline uintptr_t 锦码_原生栈顶() { return 锦码_栈顶寄存器; }
#endif

// A body never hands back a null body: only the exit continuation, itself
// entered by the jump, returns the null body that ends the loop.
template <auto 体>
跳转 锦码_直接进入(锦码值* 帧) {
  跳转 下一步 = 体(锦码_体帧<体>{帧, &锦码_直接进入<体>});
#if defined(锦码_保证尾调用)
  [[clang::musttail]] return 下一步.代码(下一步.帧);
#else
#if defined(锦码_限深尾调用)
  if (锦码_原生栈顶() > 锦码_直接转移栈底) [[likely]]
    return 下一步.代码(下一步.帧);
#endif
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
跳转 锦码_柯里进入(锦码值* 帧) {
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

// Resume labels. The switch over them is the body's own; a case label of this
// type inside any other switch is ill-formed.
enum class 锦码_续点 : int64_t {};

// Slot names: each list becomes an enumeration of the body, and its length
// a constant beside it.
#define 实参名(...) (__VA_ARGS__)
#define 局部名(...) (__VA_ARGS__)
#define 捕获名(...) (__VA_ARGS__)
#define 锦码_展开(...) __VA_ARGS__
#define 锦码_名单(类型, ...)          \
  enum 类型 : int { __VA_ARGS__ }; \
  [[maybe_unused]] constexpr int 类型##_个数 = 锦码_名数<类型 __VA_OPT__(, ) __VA_ARGS__>

template <typename 名单, 名单... 名>
inline constexpr int 锦码_名数 = sizeof...(名);

// A slot's position within its list, checked at compile time: only a name of
// the list itself is accepted, and only inside the list.
template <typename 名单, auto 名, int 个数>
consteval int 锦码_槽名() {
  static_assert(std::is_same_v<decltype(名), 名单>, "frame slots are named: use a name from the body's own list");
  static_assert(static_cast<int>(名) >= 0 && static_cast<int>(名) < 个数, "a slot outside the body's declared slots");
  return static_cast<int>(名);
}

// Each call enters its callee in the first state, so a body is entered about
// as often as it resumes: the entry is told apart in one comparison before
// the switch picks among the resume states.
#define 锦码体开始(实参名单, 局部名单, ...)                                                          \
  锦码_名单(本体实参, 锦码_展开 实参名单);                                                         \
  锦码_名单(本体局部, 锦码_展开 局部名单);                                                         \
  锦码_名单(本体捕获 __VA_OPT__(, 锦码_展开 __VA_ARGS__));                                         \
  static_assert(本体实参_个数 == decltype(帧)::实参数, "实参名 names exactly the frame's arguments");  \
  static_assert(本体局部_个数 <= 最多局部槽, "at most 64 local slots");                              \
  static_assert(本体捕获_个数 == decltype(帧)::捕获数, "捕获名 names exactly the frame's captures");   \
  [[maybe_unused]] constexpr int 本体首局部 = 首局部槽 + decltype(帧)::实参数 - 1;                 \
  [[maybe_unused]] constexpr int 本体帧长 = 本体首局部 + 本体局部_个数;            \
  if (整数(帧[序数槽]) == 入口序数) goto 锦码_入口;                                                 \
  switch (static_cast<锦码_续点>(整数(帧[序数槽]))) {                                              \
    case 锦码_续点{入口序数}:                                                                        \
    锦码_入口: {                                                                                     \
      锦码_清空槽位(帧 + 本体首局部, 本体局部_个数)

#define 锦码体结束                                                         \
      }                                                                    \
      锦码_运行时报错并中止(静态串("闭包体未经返回就结束"), 帧[序数槽]); \
    default:                                                               \
      锦码_不认识的调用序数(帧);                                           \
  }                                                                        \
  static_assert(true)

// Slots of the running body: the arguments from slot 6, the locals after them.
#define 局部(名) 帧[本体首局部 + 锦码_槽名<本体局部, (名), 本体局部_个数>()]
#define 实参(名) 帧[实参槽 + 锦码_槽名<本体实参, (名), 本体实参_个数>()]
#define 捕获(名) 元素(帧[闭包槽], 1 + 锦码_槽名<本体捕获, (名), 本体捕获_个数>())
#define 结果() 帧[结果槽]
// The closure the body was entered with; only one-argument bodies have one
// that means anything (a curried body may be entered without its partial
// closures ever being made).
#define 本闭包() (static_cast<void>(锦码_一元体<decltype(帧)::实参数>()), 帧[闭包槽])
template <int 实参数>
consteval bool 锦码_一元体() {
  static_assert(实参数 == 1, "本闭包 is the closure of a one-argument body");
  return true;
}

// Call a closure; the body resumes on the next statement with the callee's
// result in 结果(). One call site per source line.
#define 调用(闭包, 实参值)                                                   \
  do {                                                                       \
    return 锦码_调用(帧, 帧.入口, 本体帧长, __LINE__, (闭包), (实参值));     \
    case 锦码_续点{__LINE__}:;                                               \
  } while (0)

// Call with several arguments: 调用多(f, a, b) leaves f(a)(b) in 结果(). When f
// is a curried function taking exactly that many arguments, its body is
// entered at once with all of them in its frame; otherwise (a closure that
// takes fewer, a partial application, any other value) the arguments are
// applied one at a time, as f(a)(b) would be. Each call site remembers the
// last function it saw.
#define 调用多(闭包, ...)                                                          \
  do {                                                                             \
    return 锦码_调用多(帧, 帧.入口, 本体帧长, __LINE__, 锦码_调用点缓存(), (闭包),  \
                       __VA_ARGS__);                                               \
    case 锦码_续点{__LINE__}:;                                                     \
  } while (0)

// Tail calls reuse the frame, whatever the number of arguments.
#define 尾调用(闭包, 实参值) return 锦码_尾调用(帧, (闭包), (实参值))
#define 尾调用多(闭包, ...) return 锦码_尾调用多(帧, 锦码_调用点缓存(), (闭包), __VA_ARGS__)
#define 返回(值) return 锦码_返回(帧, (值))

// Raise an exception through 发生事故 (never returns to this body).
锦码值 锦码_发生事故闭包();
#define 抛出事故(消息) 尾调用(锦码_发生事故闭包(), (消息))

// ---------------------------------------------------------------------------
// Closures
// ---------------------------------------------------------------------------
// A closure of the code 体 with the values it captures, for the runtime's
// own closures, whose code is an entry already made.
inline 锦码值 锦码_新闭包(函数体 体, std::initializer_list<锦码值> 捕获值 = {}) {
  uint64_t n = 1 + 捕获值.size();
  锦码值* 槽 = 分配槽位(n);
  槽[0] = 函数指针(体);
  uint64_t i = 1;
  for (锦码值 v : 捕获值) 槽[i++] = v;
  return 元组引用(槽, n);
}

// A closure of a one-argument body with its captures, in the order of the
// body's 捕获名; the body's frame type says how many it takes. A body of
// several arguments is a curried function, made with 新函数.
template <auto 体, typename... 值>
inline 锦码值 新闭包(值... 捕获值) {
  static_assert(锦码_体元数<体> == 1, "新闭包 makes a closure of a one-argument body; 新函数 makes a curried function");
  static_assert(sizeof...(值) == 锦码_体捕获数<体>, "新闭包 takes exactly the captures the body's frame declares");
  static_assert((std::is_same_v<值, 锦码值> && ...), "a closure captures values");
  return 锦码_新闭包(锦码_进入<体>, {捕获值...});
}

inline void 锦码_检查入口序数(锦码值* 帧) {
  if (整数(帧[序数槽]) != 入口序数) [[unlikely]]
    锦码_不认识的调用序数(帧);
}

// ---------------------------------------------------------------------------
// Applying closures from C++ (tests, benchmarks, the runtime's own helpers)
// ---------------------------------------------------------------------------
// The closure that applies a tuple (f, a1, ..., an): f(a1)...(an).
锦码值 锦码_依次应用闭包();
锦码值 锦码_应用元组(锦码值 闭包, std::initializer_list<锦码值> 实参值);

// Runs f(a1)...(an) to completion on the managed stack and returns the
// result. Only for code outside any body: the dispatch loop must be idle.
// A collection may run: C++ copies of heap values taken before the call are
// stale afterwards.
锦码值 锦码_调用闭包(锦码值 闭包, std::initializer_list<锦码值> 实参值);

// ---------------------------------------------------------------------------
// Calls that supply every argument
// ---------------------------------------------------------------------------
// Curried functions register the entry of their first application with the
// direct entry of their body and their arity (模块.h does it for every
// definition and every closure it makes of a body).
void 锦码_登记直接入口(函数体 柯里入口, 函数体 直接入口, int 实参数);
// The direct entry of the curried function whose first application is 柯里入口,
// if it takes exactly 实参数 arguments; else null.
函数体 锦码_查找直接入口(函数体 柯里入口, int 实参数);

// What one call site saw last: a first-application entry and where a call
// of it with the site's number of arguments goes.
struct 锦码_调用点 {
  函数体 柯里入口;
  函数体 入口;
};
#define 锦码_调用点缓存() ([]() -> 锦码_调用点& { static 锦码_调用点 点; return 点; }())

// Where a call applying the closure in 被调帧's closure slot to the n
// arguments after it goes: the function's direct entry when it takes exactly
// n, else an entry that applies them one at a time, as f(a1)...(an) would.
// Remembered in the call site's 点.
跳转 锦码_选定入口后进入(锦码值* 被调帧, 锦码_调用点& 点, int n);
跳转 锦码_回收后进入多(锦码值* 被调帧, 锦码_调用点& 点, int n);

template <int n>
[[gnu::always_inline]] inline 跳转 锦码_进入被调多(锦码值* 被调帧, 锦码_调用点& 点) {
  static_assert(n >= 1 && n <= 15, "a call supplies one to fifteen arguments");
  if (锦码_须先回收(被调帧)) [[unlikely]]
    return 锦码_回收后进入多(被调帧, 点, n);
  锦码值 闭包 = 被调帧[闭包槽];
  if (是单元元组(闭包) && reinterpret_cast<函数体>(元素(闭包, 0).载荷) == 点.柯里入口) [[likely]]
    return {点.入口, 被调帧};
  return 锦码_选定入口后进入(被调帧, 点, n);
}

// The arguments go straight into their slots, each written as the two words
// it was made of: a value assembled in a temporary and copied whole would be
// read back before its halves have reached the cache.
template <typename... 值>
[[gnu::always_inline]] inline 跳转 锦码_调用多(锦码值* 帧, 函数体 本体, int 帧长, int64_t 返回序数, 锦码_调用点& 点,
                                               锦码值 闭包, 值... 实参值) {
  锦码值* 被调帧 = 帧 + 帧长;
  锦码_写新帧(被调帧, 帧, 本体, 返回序数);
  被调帧[闭包槽] = 闭包;
  int i = 实参槽;
  ((被调帧[i++] = 实参值), ...);
  return 锦码_进入被调多<sizeof...(实参值)>(被调帧, 点);
}

template <typename... 值>
[[gnu::always_inline]] inline 跳转 锦码_尾调用多(锦码值* 帧, 锦码_调用点& 点, 锦码值 闭包, 值... 实参值) {
  锦码_重用帧(帧, 闭包);
  int i = 实参槽;
  ((帧[i++] = 实参值), ...);
  return 锦码_进入被调多<sizeof...(实参值)>(帧, 点);
}
