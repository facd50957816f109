// The API for writing a body: its slots, calls, returns and closures.
//
// A body is a resumable state machine over its frame on the managed stack,
// written top to bottom between the macro that opens it and 锦码体结束. Each
// call site is a resume point made by the call macro, in the manner of
// protothreads:
//
//   // 列长度 list: the number of its cells.
//   锦码体(长度体, 实参名(列), 局部名(剩余, 计数))
//     局部(剩余) = 实参(列);
//     局部(计数) = 整数值(0);
//     while (是缀(局部(剩余))) {
//       局部(计数) = 整数值(整数(局部(计数)) + 1);
//       局部(剩余) = 列尾(局部(剩余));
//     }
//     返回(局部(计数));
//   锦码体结束
//
// Rules, each enforced by the compiler (tests/compile_fail/ holds a case of
// each):
//  * 锦码体 opens the function and its dispatch at once, so nothing can be
//    declared before the dispatch. 实参名 names every argument, 局部名 every
//    local slot, 捕获名 (an optional third list) every capture; the body's
//    frame type, 锦码帧<arguments, captures>, is counted from the lists. 局部,
//    实参 and 捕获 take only those names, so no index can reach past the
//    body's own slots, and the frame converts to no raw slot pointer.
//  * A closure is made from a body only by 新闭包<体>(captures...), which
//    takes a one-argument body and exactly the captures its frame declares,
//    or by 新函数<体> and the definition rows, which curry a body of any arity
//    that captures nothing. 调用体 calls such a body by name, with no closure
//    at all.
//  * Every value that must survive a call lives in a frame slot. After a
//    call returns, a collection may have moved every heap object; a 锦码值
//    local, initialised or not, and an initialised local of any type whose
//    scope spans a call site do not compile (the resume label would jump past
//    its initialisation). An uninitialised scalar local (an integer, a
//    pointer) may legally be jumped past; clang's -Wuninitialized and g++'s
//    -Wmaybe-uninitialized (when it compiles code, not at -fsyntax-only) see
//    the resume path read it unset.
//  * No call site inside a nested `switch`: its resume label would belong to
//    the inner switch. The resume labels have a type of their own, which no
//    other switch accepts.
// What no compiler sees (a `static` 锦码值 or a heap address kept in an
// integer across a call) the collector stress build catches.
// Between two calls a body may allocate freely; nothing moves. Runtime
// services (functions of values, prefix 锦码_) never collect and never enter
// a body.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "调用协议.h"
#include "锦码值.h"

// ---------------------------------------------------------------------------
// Writing a body
// ---------------------------------------------------------------------------
// Resume labels. The switch over them is the body's own; a case label of this
// type inside any other switch is ill-formed.
enum class 锦码_续点 : int64_t {};

// Slot names: each list becomes an enumeration of the body, and its length
// a constant beside it.
#define 实参名(...) (__VA_ARGS__)
#define 局部名(...) (__VA_ARGS__)
#define 捕获名(...) (__VA_ARGS__)
#define 锦码_展开(...) __VA_ARGS__
#define 锦码_名单(类型, ...)       \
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

// The resume state, read a second time: the entry test before it is then a
// comparison with the slot in memory, not a load shared with the switch,
// and the optimiser cannot fold that test into the switch (clang would try
// it last). A relaxed atomic load is one plain load that no compiler merges
// with another.
inline int64_t 锦码_续点序数(锦码值* 帧) {
  return static_cast<int64_t>(__atomic_load_n(&帧[序数槽].载荷, __ATOMIC_RELAXED));
}

// The number of names in a list as the preprocessor spells it, "(甲, 乙)":
// a name is any run of characters other than commas, parentheses and spaces.
consteval int 锦码_名单长(const char* 名单) {
  int 个数 = 0;
  bool 在名中 = false;
  for (const char* 字 = 名单; *字; ++字) {
    bool 是名字 = *字 != ',' && *字 != '(' && *字 != ')' && *字 != ' ';
    if (是名字 && !在名中) ++个数;
    在名中 = 是名字;
  }
  return 个数;
}

// 锦码体(名, 实参名(…), 局部名(…)[, 捕获名(…)]) opens the body 名, a function
// of internal linkage; 锦码公开体 the same for a body a header declares. The
// frame type is counted from the lists, so a forward declaration says
// 锦码帧<arguments, captures>.
//
// Each call enters its callee in the first state, so a body is entered about
// as often as it resumes: the entry is told apart in one comparison before
// the switch picks among the resume states.
#define 锦码体(名, 实参名单, 局部名单, ...) static 锦码_体头(名, 实参名单, 局部名单 __VA_OPT__(, ) __VA_ARGS__)
#define 锦码公开体(名, 实参名单, 局部名单, ...) 锦码_体头(名, 实参名单, 局部名单 __VA_OPT__(, ) __VA_ARGS__)
#define 锦码_体头(名, 实参名单, 局部名单, ...)                                                     \
  跳转 名(锦码帧<锦码_名单长(#实参名单), 锦码_名单长(#__VA_ARGS__)> 帧) {                          \
    锦码_名单(本体实参, 锦码_展开 实参名单);                                                       \
    锦码_名单(本体局部, 锦码_展开 局部名单);                                                       \
    锦码_名单(本体捕获 __VA_OPT__(, 锦码_展开 __VA_ARGS__));                                       \
    static_assert(本体实参_个数 == decltype(帧)::实参数 && 本体捕获_个数 == decltype(帧)::捕获数); \
    static_assert(本体局部_个数 <= 最多局部槽, "at most 64 local slots");                          \
    [[maybe_unused]] constexpr int 本体首局部 = 首局部槽 + decltype(帧)::实参数 - 1;               \
    [[maybe_unused]] constexpr int 本体帧长 = 本体首局部 + 本体局部_个数;                          \
    if (整数(帧.槽[序数槽]) == 入口序数) goto 锦码_入口;                                           \
    switch (static_cast<锦码_续点>(锦码_续点序数(帧.槽))) {                                        \
    锦码_入口 : {                                                                                  \
      锦码_清空槽位(帧.槽 + 本体首局部, 本体局部_个数);

#define 锦码体结束                     \
  }                                         \
  return {&锦码_体未经返回就结束, 帧.槽};   \
  default:                                  \
    return {&锦码_不认识的调用序数, 帧.槽}; \
    }                                       \
    }

// Slots of the running body: the arguments from slot 6, the locals after them.
#define 局部(名) 帧.槽[本体首局部 + 锦码_槽名<本体局部, (名), 本体局部_个数>()]
#define 实参(名) 帧.槽[实参槽 + 锦码_槽名<本体实参, (名), 本体实参_个数>()]
#define 捕获(名) 元素(帧.槽[闭包槽], 1 + 锦码_槽名<本体捕获, (名), 本体捕获_个数>())
#define 结果() 帧.槽[结果槽]
// The closure the body was entered with; only one-argument bodies have one
// that means anything (a curried body may be entered without its partial
// closures ever being made).
#define 本闭包() (static_cast<void>(锦码_一元体<decltype(帧)::实参数>()), 帧.槽[闭包槽])
template <int 实参数>
consteval bool 锦码_一元体() {
  static_assert(实参数 == 1, "本闭包 is the closure of a one-argument body");
  return true;
}

// Call a closure; the body resumes on the next statement with the callee's
// result in 结果(). One call site per source line.
#define 调用(闭包, 实参值)                                                  \
  do {                                                                      \
    return 锦码_调用(帧.槽, 帧.入口, 本体帧长, __LINE__, (闭包), (实参值)); \
    case 锦码_续点{__LINE__}:;                                              \
  } while (0)

// Call with several arguments: 调用多(f, a, b) leaves f(a)(b) in 结果(). When f
// is a curried function taking exactly that many arguments, its body is
// entered at once with all of them in its frame; otherwise (a closure that
// takes fewer, a partial application, any other value) the arguments are
// applied one at a time, as f(a)(b) would be. Each call site remembers the
// last function it saw.
#define 调用多(闭包, ...)                                                                           \
  do {                                                                                              \
    return 锦码_调用多(帧.槽, 帧.入口, 本体帧长, __LINE__, 锦码_调用点缓存(), (闭包), __VA_ARGS__); \
    case 锦码_续点{__LINE__}:;                                                                      \
  } while (0)

// Call a body that captures nothing by its name, with all its arguments:
// 调用体(回滚体, a, b) is 调用多(新函数<回滚体>(), a, b) without making the
// function value.
#define 调用体(体, ...)                                                      \
  do {                                                                       \
    return 锦码_调用体<体>(帧.槽, 帧.入口, 本体帧长, __LINE__, __VA_ARGS__); \
    case 锦码_续点{__LINE__}:;                                               \
  } while (0)
#define 尾调用体(体, ...) return 锦码_尾调用体<体>(帧.槽, __VA_ARGS__)

// Tail calls reuse the frame, whatever the number of arguments.
#define 尾调用(闭包, 实参值) return 锦码_尾调用(帧.槽, (闭包), (实参值))
#define 尾调用多(闭包, ...) return 锦码_尾调用多(帧.槽, 锦码_调用点缓存(), (闭包), __VA_ARGS__)
#define 返回(值) return 锦码_返回(帧.槽, (值))

// Raise an exception through 发生事故 (never returns to this body).
锦码值 锦码_发生事故闭包();
#define 抛出事故(消息) 尾调用(锦码_发生事故闭包(), (消息))

// ---------------------------------------------------------------------------
// Closures
// ---------------------------------------------------------------------------
// A closure of a one-argument body with its captures, in the order of the
// body's 捕获名; the body's frame type says how many it takes. A body of
// several arguments is a curried function, made with 新函数.
template <auto 体, typename... 值>
inline 锦码值 新闭包(值... 捕获值) {
  static_assert(锦码_体元数<体> == 1, "新闭包 makes a closure of a one-argument body; 新函数 makes a curried function");
  static_assert(sizeof...(值) == 锦码_体捕获数<体>, "新闭包 takes exactly the captures the body's frame declares");
  static_assert((std::is_same_v<值, 锦码值> && ...), "a closure captures values");
  return 锦码_闭包制造::造<锦码_进入<体>>(捕获值...);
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
