// 锦码.h — everything needed to write a closure body or a runtime service.
//
// A body is a resumable state machine over its frame on the managed stack.
// It is written top to bottom; each call site is a resume point made by the
// 调用 macro, in the manner of protothreads:
//
//   锦码体(长度体, 1, 2) {            // one argument, two local slots
//     局部(0) = 实参(0);              // the rest of the list
//     局部(1) = 整数值(0);            // the count so far
//     while (是缀(局部(0))) {
//       局部(1) = 整数值(整数(局部(1)) + 1);
//       局部(0) = 列尾(局部(0));
//     }
//     返回(局部(1));
//   } 锦码体结束
//
// Rules the macros enforce or make natural:
//  * Every value that must survive a call lives in a frame slot (局部, 实参,
//    捕获, 结果). After 调用 returns, C++ locals of the body are gone; a
//    collection may have moved every heap object. The compiler refuses an
//    initialised C++ local whose scope spans a call site.
//  * No call site inside a nested `switch` statement.
//  * Between two calls a body may allocate freely; nothing moves.
//  * Runtime services (functions of values, prefix 锦码_) never run a
//    collection and never enter a body.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "锦码值.h"

// ===========================================================================
// Heap (堆.cpp)
// ===========================================================================
extern 锦码值* 当前堆;
extern 锦码值* 当前堆结束;
extern 锦码值* 锦码_当前堆垃圾回收阈值;
extern 锦码值* 锦码_当前分配指针;
extern bool 垃圾回收调试标记;
extern uint64_t 垃圾回收次数;

// Slow path of allocation: grows the block in place so that 槽数 more slots
// fit above the allocation pointer, up to the block's reservation (the
// maximum heap size, or less where the system grants less address space).
// The first form says whether it could; the second stops the program with
// the heap-exhausted messages when it cannot.
bool 锦码_尝试扩展当前堆(uint64_t 槽数);
void 锦码_扩展当前堆(uint64_t 槽数);
// The heap-exhausted stop, naming the limit that was reached and the
// setting that raises it.
[[noreturn]] void 锦码_堆空间用尽();

// n fresh slots at the allocation pointer. They read as null (the heap above
// the allocation pointer is always zero). Never runs a collection.
inline 锦码值* 分配槽位(uint64_t 槽数) {
  if (槽数 > static_cast<uint64_t>(当前堆结束 - 锦码_当前分配指针)) [[unlikely]]
    锦码_扩展当前堆(槽数);
  锦码值* 首 = 锦码_当前分配指针;
  锦码_当前分配指针 += 槽数;
  return 首;
}

// A heap string of n bytes, NUL-terminated; the caller fills 串字节(result).
// Stops with "字节串长度超过运行时上限" past the string limit.
锦码值 新堆串(uint64_t 长度);
// A heap string holding a copy of n bytes.
锦码值 新堆串(const char* 字节, uint64_t 长度);
// A heap string written in place, for a service that learns its length only
// as the bytes arrive: they go to 堆串写入处(), 锦码_腾出堆串空间(n) makes
// room there for n bytes (false when the heap cannot grow that far), and
// 封存堆串(n) turns the first n into the string. Nothing may allocate in
// between, and n stays within 字节串长度上限.
inline char* 堆串写入处() { return reinterpret_cast<char*>(锦码_当前分配指针 + 1); }
bool 锦码_腾出堆串空间(uint64_t 字节数);
锦码值 封存堆串(uint64_t 长度);

锦码值* 锦码_登记垃圾回收根(锦码值 静态槽);

// ===========================================================================
// Fatal stops and the value printer (中止.cpp)
// ===========================================================================
[[noreturn]] void 报错并中止(const char* 消息);
[[noreturn]] void 锦码_运行时报错并中止(锦码值 消息, 锦码值 值);
void 打印锦码值(锦码值 值, int 深度);
锦码值 锦码_打印通用值(锦码值 标签, 锦码值 值);

// ===========================================================================
// Frames and the call protocol (调用.cpp)
// ===========================================================================
struct 跳转;
using 函数体 = 跳转 (*)(锦码值* 帧);
// What a body hands back to the dispatch loop: the next body and its frame.
// A null body ends the loop.
struct 跳转 {
  函数体 代码;
  锦码值* 帧;
};

extern 锦码值* 锦码栈开始;
extern 锦码值* 锦码栈结束;
extern 锦码值* 锦码栈垃圾回收阈值;
extern 锦码值* 锦码_栈指针;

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

void 锦码_函数调用前垃圾回收(锦码值* 被调帧, int 已填槽数);
[[noreturn]] void 锦码_不认识的调用序数(锦码值* 帧);
[[noreturn]] void 锦码_调用非闭包(锦码值 值);
跳转 锦码程序退出续延(锦码值* 帧);

inline 函数体 闭包代码(锦码值 闭包) {
  if (种类(闭包) != 元组类 || 元素数(闭包) == 0) [[unlikely]]
    锦码_调用非闭包(闭包);
  return reinterpret_cast<函数体>(元素(闭包, 0).载荷);
}

inline 锦码值 函数指针(函数体 体) { return {reinterpret_cast<uint64_t>(体), 函数指针类}; }

// The collect-before-call test: one comparison for the heap, one for the
// stack, so no frame is ever built past the stack's reserve.
inline void 锦码_调用前检查(锦码值* 被调帧, int 已填槽数) {
  if (锦码_当前分配指针 > 锦码_当前堆垃圾回收阈值 || 被调帧 >= 锦码栈垃圾回收阈值) [[unlikely]]
    锦码_函数调用前垃圾回收(被调帧, 已填槽数);
}

inline void 锦码_写新帧(锦码值* 被调帧, 锦码值* 调用者, 函数体 返回体, int64_t 返回序数) {
  被调帧[调用者槽] = 栈指针值(调用者);
  被调帧[返回体槽] = 函数指针(返回体);
  被调帧[返回序数槽] = 整数值(返回序数);
  被调帧[结果槽] = 空值();
  被调帧[序数槽] = 整数值(1);
}

inline 跳转 锦码_调用(锦码值* 帧, 函数体 本体, int 帧长, int64_t 返回序数, 锦码值 闭包, 锦码值 实参) {
  锦码值* 被调帧 = 帧 + 帧长;
  锦码_写新帧(被调帧, 帧, 本体, 返回序数);
  被调帧[闭包槽] = 闭包;
  被调帧[实参槽] = 实参;
  锦码_调用前检查(被调帧, 7);
  return {闭包代码(被调帧[闭包槽]), 被调帧};
}

inline 跳转 锦码_尾调用(锦码值* 帧, 锦码值 闭包, 锦码值 实参) {
  帧[结果槽] = 空值();
  帧[序数槽] = 整数值(1);
  帧[闭包槽] = 闭包;
  帧[实参槽] = 实参;
  锦码_调用前检查(帧, 7);
  return {闭包代码(帧[闭包槽]), 帧};
}

// Stores a value with one 16-byte write. A slot written as two 8-byte halves
// and then read whole cannot be forwarded from the store buffer, and the
// read waits until both halves have reached the cache.
inline void 锦码_整槽写入(锦码值* 槽, 锦码值 值) {
  typedef uint64_t 双字 __attribute__((vector_size(16)));
  双字 两半 = {值.载荷, 值.标签};
  std::memcpy(槽, &两半, sizeof 两半);
}

// The caller reads its result slot whole as soon as it resumes, so the
// result is written in one piece; the resume ordinal is copied by its
// payload (slot 2 always holds an integer), which the caller wrote as one
// 8-byte half.
inline 跳转 锦码_返回(锦码值* 帧, 锦码值 结果值) {
  锦码值* 调用者 = 槽址(帧[调用者槽]);
  锦码_整槽写入(&调用者[结果槽], 结果值);
  调用者[序数槽] = 整数值(整数(帧[返回序数槽]));
  return {reinterpret_cast<函数体>(帧[返回体槽].载荷), 调用者};
}

inline void 锦码_清空局部槽(锦码值* 帧, int 局部槽数) {
  for (int i = 0; i < 局部槽数; ++i) 帧[首局部槽 + i] = 空值();
}

// ---------------------------------------------------------------------------
// Writing a body
// ---------------------------------------------------------------------------
// 锦码体(名字, 实参个数, 局部槽数) { ... } 锦码体结束
// A body of n arguments reads its first n-1 arguments from its closure (the
// curried captures) and the last from the frame; see 锦码_柯里化 below.
#define 锦码体(名字, 实参个数, 局部槽数)                                  \
  跳转 名字(锦码值* 帧) {                                                  \
    static_assert((局部槽数) >= 0 && (局部槽数) <= 最多局部槽);            \
    [[maybe_unused]] constexpr int 本体实参数 = (实参个数);                \
    [[maybe_unused]] constexpr int 本体帧长 = 首局部槽 + (局部槽数);       \
    [[maybe_unused]] constexpr 函数体 本体 = &名字;                        \
    switch (整数(帧[序数槽])) {                                            \
      case 1:                                                              \
        锦码_清空局部槽(帧, (局部槽数));

#define 锦码体结束                      \
        锦码_运行时报错并中止(静态串("闭包体未经返回就结束"), 帧[序数槽]); \
      default:                          \
        锦码_不认识的调用序数(帧);      \
    }                                   \
  }

// Slots of the running body.
#define 局部(i) 帧[首局部槽 + static_cast<int>(i)]
#define 结果() 帧[结果槽]
#define 本闭包() 帧[闭包槽]
#define 捕获(i) 元素(帧[闭包槽], (i))
#define 实参(i) ((i) + 1 < 本体实参数 ? 元素(帧[闭包槽], (i) + 1) : 帧[实参槽])

// Call a closure; the body resumes on the next statement with the callee's
// result in 结果(). One call site per source line.
#define 调用(闭包, 实参值)                                                             \
  do {                                                                                 \
    return 锦码_调用(帧, 本体, 本体帧长, __LINE__, (闭包), (实参值));                  \
    case __LINE__:;                                                                    \
  } while (0)

// Call with several arguments, one application each: 调用多(f, a, b) leaves
// f(a)(b) in 结果(). The arguments are taken into a heap tuple first, so they
// survive the intermediate calls.
#define 调用多(闭包, ...)                                                              \
  do {                                                                                 \
    return 锦码_调用(帧, 本体, 本体帧长, __LINE__, 锦码_依次应用闭包(),                \
                     锦码_应用元组((闭包), {__VA_ARGS__}));                            \
    case __LINE__:;                                                                    \
  } while (0)

#define 尾调用(闭包, 实参值) return 锦码_尾调用(帧, (闭包), (实参值))
#define 尾调用多(闭包, ...) \
  return 锦码_尾调用(帧, 锦码_依次应用闭包(), 锦码_应用元组((闭包), {__VA_ARGS__}))
#define 返回(值) return 锦码_返回(帧, (值))

// Raise an exception through 发生事故 (never returns to this body).
锦码值 锦码_发生事故闭包();
#define 抛出事故(消息) 尾调用(锦码_发生事故闭包(), (消息))

// ---------------------------------------------------------------------------
// Closures, curried definitions and forwarding to runtime services
// ---------------------------------------------------------------------------
inline 锦码值 新闭包(函数体 体, std::initializer_list<锦码值> 捕获值 = {}) {
  uint64_t n = 1 + 捕获值.size();
  锦码值* 槽 = 分配槽位(n);
  槽[0] = 函数指针(体);
  uint64_t i = 1;
  for (锦码值 v : 捕获值) 槽[i++] = v;
  return 元组引用(槽, n);
}

inline 锦码值 新元组(std::initializer_list<锦码值> 元素值) {
  uint64_t n = 元素值.size();
  锦码值* 槽 = 分配槽位(n);
  uint64_t i = 0;
  for (锦码值 v : 元素值) 槽[i++] = v;
  return 元组引用(槽, n);
}

inline 锦码值 新缀(锦码值 头, 锦码值 尾) {
  锦码值* 槽 = 分配槽位(2);
  槽[0] = 头;
  槽[1] = 尾;
  return 构造器引用(槽, 缀序号, 2);
}

inline 锦码值 新可有(锦码值 内容) {
  锦码值* 槽 = 分配槽位(1);
  槽[0] = 内容;
  return 构造器引用(槽, 可有序号, 1);
}

inline void 锦码_检查入口序数(锦码值* 帧) {
  if (整数(帧[序数槽]) != 1) [[unlikely]]
    锦码_不认识的调用序数(帧);
}

// The body that takes one more argument of a curried function: it returns a
// closure capturing everything captured so far plus this argument. After the
// last but one argument the closure runs 终体.
template <函数体 终体, int 待收集>
跳转 锦码_收集实参(锦码值* 帧) {
  锦码_检查入口序数(帧);
  锦码值 旧 = 帧[闭包槽];
  uint64_t n = 元素数(旧);
  锦码值* 新 = 分配槽位(n + 1);
  if constexpr (待收集 <= 1)
    新[0] = 函数指针(终体);
  else
    新[0] = 函数指针(&锦码_收集实参<终体, 待收集 - 1>);
  for (uint64_t i = 1; i < n; ++i) 新[i] = 元素(旧, i);
  新[n] = 帧[实参槽];
  return 锦码_返回(帧, 元组引用(新, n + 1));
}

// The entry body of an n-argument function whose work is done by 终体.
template <函数体 终体, int 实参个数>
constexpr 函数体 锦码_柯里化() {
  static_assert(实参个数 >= 1 && 实参个数 <= 15);
  if constexpr (实参个数 == 1)
    return 终体;
  else
    return &锦码_收集实参<终体, 实参个数 - 1>;
}

template <typename T>
struct 锦码_服务元数;
template <typename... A>
struct 锦码_服务元数<锦码值 (*)(A...)> {
  static constexpr int 值 = sizeof...(A);
};

template <auto 服务, size_t... I>
inline 锦码值 锦码_以帧实参调用(锦码值* 帧, std::index_sequence<I...>) {
  constexpr size_t n = sizeof...(I);
  return 服务((I + 1 < n ? 元素(帧[闭包槽], I + 1) : 帧[实参槽])...);
}

// A body that forwards its arguments to one runtime service. A service of no
// parameters is a function called with the null value.
template <auto 服务>
跳转 锦码_转发体(锦码值* 帧) {
  锦码_检查入口序数(帧);
  锦码_栈指针 = 帧;
  constexpr int n = 锦码_服务元数<decltype(服务)>::值;
  锦码值 r = 锦码_以帧实参调用<服务>(帧, std::make_index_sequence<n>());
  return 锦码_返回(帧, r);
}

template <auto 服务>
constexpr 函数体 锦码_服务入口() {
  constexpr int n = 锦码_服务元数<decltype(服务)>::值;
  return 锦码_柯里化<&锦码_转发体<服务>, (n == 0 ? 1 : n)>();
}

// ---------------------------------------------------------------------------
// Applying closures from C++ (tests, benchmarks, the runtime's own helpers)
// ---------------------------------------------------------------------------
锦码值 锦码_依次应用闭包();
// A tuple (f, a1, ..., an) for 锦码_依次应用闭包.
锦码值 锦码_应用元组(锦码值 闭包, std::initializer_list<锦码值> 实参值);

// Runs f(a1)...(an) to completion on the managed stack and returns the
// result. Only for code outside any body: the dispatch loop must be idle.
// A collection may run: C++ copies of heap values taken before the call are
// stale afterwards.
锦码值 锦码_调用闭包(锦码值 闭包, std::initializer_list<锦码值> 实参值);

// ===========================================================================
// Modules (模块.cpp)
// ===========================================================================
enum class 定义做法 : uint8_t { 常量, 函数, 求值, 复制 };

struct 锦码定义 {
  const char* 名字;
  锦码值* 槽;
  定义做法 做法;
  锦码值 常量值;
  函数体 体;          // 函数: the closure's body; 求值: run with null, the result is the value
  const 锦码值* 源;   // 复制: the slot whose value is copied
};

inline 锦码定义 定义常量(const char* 名字, 锦码值* 槽, 锦码值 值) {
  return {名字, 槽, 定义做法::常量, 值, nullptr, nullptr};
}
inline 锦码定义 定义函数(const char* 名字, 锦码值* 槽, 函数体 体) {
  return {名字, 槽, 定义做法::函数, 空值(), 体, nullptr};
}
template <函数体 终体, int 实参个数>
inline 锦码定义 定义柯里(const char* 名字, 锦码值* 槽) {
  return 定义函数(名字, 槽, 锦码_柯里化<终体, 实参个数>());
}
template <auto 服务>
inline 锦码定义 定义服务(const char* 名字, 锦码值* 槽) {
  return 定义函数(名字, 槽, 锦码_服务入口<服务>());
}
inline 锦码定义 定义求值(const char* 名字, 锦码值* 槽, 函数体 体) {
  return {名字, 槽, 定义做法::求值, 空值(), 体, nullptr};
}
inline 锦码定义 定义别名(const char* 名字, 锦码值* 槽, const 锦码值* 源) {
  return {名字, 槽, 定义做法::复制, 空值(), nullptr, 源};
}

struct 锦码模块 {
  const char* 名字;
  const 锦码定义* 定义;
  size_t 定义数;
};

// Called from a static initialiser of each module's file; start-up runs the
// modules in the fixed order of the module table, whatever the link order.
bool 锦码_登记模块(const 锦码模块* 模块);

#define 登记锦码模块(名字, 定义表)                                              \
  static const 锦码模块 本模块{(名字), (定义表), std::size(定义表)};            \
  [[maybe_unused]] static const bool 本模块已登记 = 锦码_登记模块(&本模块)

#define 登记空锦码模块(名字)                                                    \
  static const 锦码模块 本模块{(名字), nullptr, 0};                             \
  [[maybe_unused]] static const bool 本模块已登记 = 锦码_登记模块(&本模块)

// The shared body of type descriptors with a parameter (列, 引用类, ...):
// constructor 1 holding the argument.
跳转 锦码_类型描述体(锦码值* 帧);
inline 锦码值 无参类型描述() { return 无字段构造器(1); }

// ===========================================================================
// Lists and the array form, built and read natively (序列.cpp)
// ===========================================================================
// For services and bodies that walk or build a list without calling a
// closure. Each allocates only its result and never collects.
//
// The array form in which services take and give sequences is a two-slot
// mixed array: slot 0 an array (tuple) of the n elements, slot 1 the integer n.

// The list of n values, in order.
锦码值 锦码_值转列(const 锦码值* 值们, uint64_t n);
uint64_t 锦码_列长度(锦码值 列);
// A fresh array form of n null elements; fill 锦码_数组元素(形式)[i].
锦码值 锦码_新数组形式(uint64_t n);
inline 锦码值* 锦码_数组元素(锦码值 形式) { return 槽址(元素(形式, 0)); }
inline uint64_t 锦码_数组长度(锦码值 形式) { return static_cast<uint64_t>(整数(元素(形式, 1))); }
// The array form of a list's elements, and the list of an array form's.
锦码值 锦码_列转数组形式(锦码值 列);
锦码值 锦码_数组形式转列(锦码值 形式);
