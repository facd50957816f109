// Modules: definitions, registration and the program entry.
//
// A module's header lists its definitions once, in module order, as an
// X-macro of rows `项(名, 做法)` (one a line, each continued with a
// backslash); a row names the definition once, for its global slot and, as a
// string, its name in the module, and says how its value is made:
//
//   #define 标准库_数据结构_多态列_各定义(项)
//     项(列长度, 定义函数<长度体>)            a closure; curried by the body's arity
//     项(串合并, 定义服务<&锦码_字符串拼接>)   forwards to a runtime service
//     项(解析, 定义成败<&解析做>)             forwards to one that can fail (锦码成败)
//     项(路径分隔符, 定义常量(静态串("/")))
//     项(回车, 定义求值<回车体>)              the body's result, run once with null
//     项(串组合并, 定义别名(&串合并))         the value of an earlier slot
//     项(列, 定义同体(&多态列::列))           a fresh closure of that slot's code
//
//   namespace 标准库::数据结构::多态列 {
//   锦码模块声明("标准库/数据结构/多态列", 标准库_数据结构_多态列_各定义);
//   }
//
// The declaration makes the slots and the module's handle `模块` (its name
// and number of definitions), which the program's order lists, so a count
// is never written by hand; the module's source, where the bodies are,
// makes the table from the same list:
//
//   登记锦码模块(标准库_数据结构_多态列_各定义);
//
// A row takes the name as a third argument where it is no C++ name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

#include "柯里化.h"
#include "调用.h"
#include "调用协议.h"
#include "锦码值.h"

enum class 定义做法 : uint8_t { 常量, 函数, 求值, 复制, 同体 };

// A row is static data full of pointers, which the dynamic loader writes at
// every start, copying each page of the tables on the way: what one kind of
// row needs shares its place with what another needs, which keeps a row to
// 40 bytes (the tables to about half the pages they would take otherwise).
struct 锦码定义;
template <auto 体>
constexpr 锦码定义 定义函数(const char* 名字, 锦码值* 槽);
template <auto 服务>
constexpr 锦码定义 定义服务(const char* 名字, 锦码值* 槽);
template <auto 服务>
constexpr 锦码定义 定义成败(const char* 名字, 锦码值* 槽);
template <auto 体>
constexpr 锦码定义 定义求值(const char* 名字, 锦码值* 槽);

struct 锦码定义 {
  const char* 名字;
  锦码值* 槽;
  union {
    函数体 体;          // 函数: the closure's body; 求值: run with null, the result is the value
    uint64_t 常量载荷;  // 常量: the value's payload word
  };
  union {
    // 函数 of several arguments: the body entered when a call supplies them
    // all, registered by the initialiser when it makes the closure.
    函数体 直接入口;
    const 锦码值* 源;   // 复制: the slot whose value is copied; 同体: the closure whose code a fresh one shares
    uint64_t 常量标签;  // 常量: the value's tag word
  };
  定义做法 做法;
  uint8_t 实参数;

  constexpr 锦码定义(const char* 名, 锦码值* 所填槽, 锦码值 值)
      : 名字(名), 槽(所填槽), 常量载荷(值.载荷), 常量标签(值.标签), 做法(定义做法::常量), 实参数(0) {}
  constexpr 锦码定义(const char* 名, 锦码值* 所填槽, 定义做法 法, const 锦码值* 所读槽)
      : 名字(名), 槽(所填槽), 体(nullptr), 源(所读槽), 做法(法), 实参数(0) {}

  constexpr 锦码值 常量值() const { return {常量载荷, 常量标签}; }

 private:
  // A row of code is made only by the rows that check the body or service
  // behind it (定义函数, 定义服务, 定义成败, 定义求值): an entry of a raw body, or of a
  // body whose arity the row does not know, would read past its frame.
  constexpr 锦码定义(const char* 名, 锦码值* 所填槽, 定义做法 法, 函数体 所行体, 函数体 直接 = nullptr, int 元数 = 1)
      : 名字(名), 槽(所填槽), 体(所行体), 直接入口(直接), 做法(法), 实参数(static_cast<uint8_t>(元数)) {}
  static constexpr 锦码定义 柯里函数(const char* 名字, 锦码值* 槽, 锦码柯里入口 入口) {
    return {名字, 槽, 定义做法::函数, 入口.入口, 入口.直接入口, 入口.实参数};
  }

  template <auto 体>
  friend constexpr 锦码定义 定义函数(const char* 名字, 锦码值* 槽);
  template <auto 服务>
  friend constexpr 锦码定义 定义服务(const char* 名字, 锦码值* 槽);
  template <auto 服务>
  friend constexpr 锦码定义 定义成败(const char* 名字, 锦码值* 槽);
  template <auto 体>
  friend constexpr 锦码定义 定义求值(const char* 名字, 锦码值* 槽);
};
static_assert(sizeof(锦码定义) == 40);

// A closure that forwards its arguments to 服务 (for tests).
template <auto 服务>
锦码值 新服务函数() {
  constexpr 锦码柯里入口 入口 = 锦码_服务柯里入口<服务>();
  return 锦码_闭包制造::造柯里<入口.入口, 入口.直接入口, 入口.实参数>();
}

// The services behind constructor functions of one, two and three fields.
template <uint64_t 序号>
锦码值 一字段构造器(锦码值 甲) {
  return 新构造器(序号, 甲);
}
template <uint64_t 序号>
锦码值 二字段构造器(锦码值 甲, 锦码值 乙) {
  return 新构造器(序号, 甲, 乙);
}
template <uint64_t 序号>
锦码值 三字段构造器(锦码值 甲, 锦码值 乙, 锦码值 丙) {
  return 新构造器(序号, 甲, 乙, 丙);
}

// ---------------------------------------------------------------------------
// Definition rows
// ---------------------------------------------------------------------------
// Rows are constants: a module's table is static data, made by no code at
// start-up. Each 做法 is called with the row's name and slot.
template <auto 体>
constexpr 锦码定义 定义函数(const char* 名字, 锦码值* 槽) {
  return 锦码定义::柯里函数(名字, 槽, 锦码_体柯里入口<体>());
}
template <auto 服务>
constexpr 锦码定义 定义服务(const char* 名字, 锦码值* 槽) {
  return 锦码定义::柯里函数(名字, 槽, 锦码_服务柯里入口<服务>());
}
// A function whose work is a service that can fail: it returns the
// service's value or raises its message. Its arguments are collected one at
// a time, with no direct entry: registering one for each of the HTTP
// client's ten such functions costs every start about 90 instructions, and
// only one call (of 编制请求, once a request) would take it.
template <auto 服务>
constexpr 锦码定义 定义成败(const char* 名字, 锦码值* 槽) {
  static_assert(std::is_same_v<typename 锦码_服务元数<decltype(服务)>::结果类型, 锦码成败>,
                "定义成败 forwards to a service that returns 锦码成败");
  constexpr int n = 锦码_服务元数<decltype(服务)>::值;
  return 锦码定义::柯里函数(名字, 槽, 锦码_柯里入口<&锦码_转发体<服务>, nullptr, n>());
}
template <auto 体>
constexpr 锦码定义 定义求值(const char* 名字, 锦码值* 槽) {
  static_assert(锦码_体元数<体> == 1, "an evaluated definition's body takes the null value");
  static_assert(锦码_体捕获数<体> == 0, "an evaluated definition's body captures nothing");
  return {名字, 槽, 定义做法::求值, 锦码_进入<体>};
}

struct 锦码_常量做法 {
  锦码值 值;
  constexpr 锦码定义 operator()(const char* 名字, 锦码值* 槽) const { return {名字, 槽, 值}; }
};
constexpr 锦码_常量做法 定义常量(锦码值 值) { return {值}; }

struct 锦码_读槽做法 {
  定义做法 做法;
  const 锦码值* 源;
  constexpr 锦码定义 operator()(const char* 名字, 锦码值* 槽) const { return {名字, 槽, 做法, 源}; }
};
// The value of the slot 源, filled before.
constexpr 锦码_读槽做法 定义别名(const 锦码值* 源) { return {定义做法::复制, 源}; }
// A fresh closure running the code of the closure in 源 (which captures
// nothing): how an aggregate re-exports a type descriptor or a constructor
// function as a function of its own.
constexpr 锦码_读槽做法 定义同体(const 锦码值* 源) { return {定义做法::同体, 源}; }

// A fresh closure of a body, curried by its arity, for closures made outside
// a definition table (tests, benchmarks, bodies that hand out functions).
template <auto 体>
锦码值 新函数() {
  constexpr 锦码柯里入口 入口 = 锦码_体柯里入口<体>();
  return 锦码_闭包制造::造柯里<入口.入口, 入口.直接入口, 入口.实参数>();
}

// ---------------------------------------------------------------------------
// Aggregate modules
// ---------------------------------------------------------------------------
// An aggregate gathers other modules: an entry naming a sub-module, or a
// definition re-exported from one. Each entry has a slot of its own, made
// here and keyed by the aggregate (a tag type) and what the entry stands for.
// Its header lists the entries as an X-macro of three kinds of rows, each
// naming its entry once:
//
//   #define 标准库_数据结构_各条目(子模块, 重导, 重导同体)
//     子模块(多态列)                              holds null
//     子模块(字节串, 无参类型描述())              shares its name with a type
//     重导(标准库::数据结构::多态列, 态射)        a copy of the source slot
//     重导同体(标准库::数据结构::多态列, 缀)      a fresh closure of the source's code
//
// declared with 锦码聚合声明 and registered with 登记锦码聚合.
template <size_t N>
struct 锦码_字面名 {
  char 字节[N];
  constexpr 锦码_字面名(const char (&名)[N]) {
    for (size_t i = 0; i < N; ++i) 字节[i] = 名[i];
  }
};

template <typename 聚合, 锦码_字面名 名>
inline 锦码值 锦码_子模块槽;
template <typename 聚合, const 锦码值* 源>
inline 锦码值 锦码_重导槽;

template <typename 聚合, 锦码_字面名 名>
constexpr 锦码定义 子模块(锦码值 值 = 空值()) {
  return 定义常量(值)(名.字节, &锦码_子模块槽<聚合, 名>);
}
template <typename 聚合, const 锦码值* 源>
constexpr 锦码定义 重导(const char* 名字) {
  return 定义别名(源)(名字, &锦码_重导槽<聚合, 源>);
}
template <typename 聚合, const 锦码值* 源>
constexpr 锦码定义 重导同体(const char* 名字) {
  return 定义同体(源)(名字, &锦码_重导槽<聚合, 源>);
}

// The shared body of type descriptors with a parameter (列, 引用类, ...):
// constructor 1 holding the argument.
跳转 锦码类型描述体(锦码帧<1> 帧);
constexpr 锦码值 无参类型描述() { return 无字段构造器(1); }

// ---------------------------------------------------------------------------
// Registration and the program entry
// ---------------------------------------------------------------------------
struct 锦码模块 {
  const char* 名字;
  const 锦码定义* 定义;
  size_t 定义数;
};

// A module's handle: its name and the number of definitions it registers.
// The program's order lists the handles, the modules in their fixed
// initialisation order.
struct 锦码模块次序项 {
  const char* 名字;
  size_t 定义数;
};
struct 锦码模块次序表 {
  const 锦码模块次序项* 项;
  size_t 项数;
};
extern const 锦码模块次序表 锦码_模块次序;
inline constexpr size_t 最多模块数 = 128;

// What a list expands to, row by row.
#define 锦码_声明槽(名, ...) inline 锦码值 名;
#define 锦码_计一(...) +1
#define 锦码_定义行(名, 做法, ...) 做法(锦码_行名(名 __VA_OPT__(, ) __VA_ARGS__), &名),
#define 锦码_行名(名, ...) __VA_OPT__(__VA_ARGS__ 锦码_略)(#名)
#define 锦码_略(...)
#define 锦码_子模块行(名, ...) 子模块<本聚合, #名>(__VA_ARGS__),
#define 锦码_重导行(源模块, 名) 重导<本聚合, &源模块::名>(#名),
#define 锦码_重导同体行(源模块, 名) 重导同体<本聚合, &源模块::名>(#名),

// In a module's header, inside its namespace: the slots and the handle.
#define 锦码模块声明(路径, 各定义) \
  各定义(锦码_声明槽) inline constexpr 锦码模块次序项 模块 { 路径, 0 各定义(锦码_计一) }
#define 锦码聚合声明(路径, 各条目) \
  inline constexpr 锦码模块次序项 模块 { 路径, 0 各条目(锦码_计一, 锦码_计一, 锦码_计一) }

// Called from a static initialiser of each module's file; start-up runs the
// modules in the fixed order, whatever the link order. A module missing from
// the order or registered twice stops the program; its number of
// definitions is its handle's, checked where its table is made.
bool 锦码_登记模块(const 锦码模块* 模块);

// In a module's source, inside its namespace, where the list's bodies are
// declared.
#define 登记锦码模块(各定义) 锦码_登记定义表(各定义(锦码_定义行))
#define 登记锦码聚合(各条目) \
  struct 本聚合 {};          \
  锦码_登记定义表(各条目(锦码_子模块行, 锦码_重导行, 锦码_重导同体行))
#define 登记空锦码模块()                               \
  static_assert(模块.定义数 == 0);                     \
  static const 锦码模块 本模块{模块.名字, nullptr, 0}; \
  [[maybe_unused]] static const bool 本模块已登记 = 锦码_登记模块(&本模块)

#define 锦码_登记定义表(...)                                                                    \
  static const 锦码定义 定义表[] = {__VA_ARGS__};                                               \
  static_assert(std::size(定义表) == 模块.定义数, "a module registers the list of its handle"); \
  static const 锦码模块 本模块{模块.名字, 定义表, std::size(定义表)};                           \
  [[maybe_unused]] static const bool 本模块已登记 = 锦码_登记模块(&本模块)

// The registered module of that name, or null.
const 锦码模块* 锦码_查找模块(const char* 名字);

// Builds the first frame and runs every registered module's initialiser in
// the fixed order; without 含程序模块 the last module of the order (the
// program's own) is left out, which is how tests and benchmarks bring up
// the library.
void 锦码_运行程序入口(bool 含程序模块);
