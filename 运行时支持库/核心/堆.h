// The heap as bodies and services see it: allocation and roots.
//
// Allocation bumps 锦码_当前分配指针 and compares once against a bound: the
// collection threshold, then the block's end. Nothing here collects: a collection runs only at the check before a
// call (调用.h), so between two calls a body or a service may hold plain
// pointers into the heap.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "锦码值.h"

// The unit of every size the runtime reports or is configured in.
inline constexpr uint64_t 一兆字节 = UINT64_C(1) << 20;

// The globals every allocation and every call reads. The program is one
// executable, so they are declared as its own: a position-independent build
// then reads each with one instruction, not through an address table.
#if defined(__has_attribute)
#if __has_attribute(visibility)
#define 锦码_本程序全局 __attribute__((visibility("hidden")))
#endif
#endif
#ifndef 锦码_本程序全局
#define 锦码_本程序全局
#endif
extern 锦码_本程序全局 锦码值* 锦码_当前分配指针;
extern 锦码_本程序全局 锦码值* 锦码_当前堆结束;
// Where allocation's common path stops: the collection threshold until the
// allocation pointer passes it, then the block's end. The one allocation
// that passes the threshold takes the slow path, which tells the call
// protocol that the next call collects (调用协议.h): a call then tests one
// bound instead of also comparing the allocation pointer.
extern 锦码_本程序全局 锦码值* 锦码_分配界限;

// Growth: the block grows in place so that 槽数 more slots fit above the
// allocation pointer, up to the block's reservation (the maximum heap size,
// or less where the system grants less address space). 锦码_尝试扩展当前堆
// says whether it could. The slow path of allocation, for an allocation past
// 锦码_分配界限, makes the next call collect and grows the block if it must,
// stopping the program with the heap-exhausted messages when it cannot.
// The slow path is rare and sits in the middle of bodies, so the values live
// around it must not cost the common path saved registers. Where the
// compiler offers it, a calling convention that preserves nearly every
// register does that; elsewhere marking it cold lets the compiler keep them
// in scratch registers and spill them on the slow path alone (with g++ a
// tree node costs 4 instructions fewer).
// On x86-64 ELF systems a stub does it for every compiler: it saves every
// register and aligns the stack itself, so the body reaches it with a bare
// call from inline assembly and needs no native frame of its own (g++ built
// one at every transfer of a body that allocates: a tree node costs 12
// instructions fewer). The stub saves the vector registers as SSE has
// them, so a build that lets the compiler use AVX takes the plain call.
#if defined(__x86_64__) && defined(__ELF__) && !defined(__AVX__) && !defined(QELUN_NO_LINUX_FAST_PATHS)
#define 锦码_分配慢路径有桩 1
#else
#define 锦码_分配慢路径有桩 0
#endif
#if defined(__has_attribute)
#if __has_attribute(preserve_most)
#define 锦码_少见路径 __attribute__((preserve_most, cold))
#endif
#endif
#ifndef 锦码_少见路径
#define 锦码_少见路径 __attribute__((cold))
#endif
bool 锦码_尝试扩展当前堆(uint64_t 槽数);
extern "C" 锦码_少见路径 void 锦码_分配慢路径(uint64_t 槽数);

// The slow path from the middle of a body. The stub takes the count in r11,
// which a body seldom holds anything in, and the call steps over the red
// zone below the stack pointer, where the compiler may keep values.
[[gnu::always_inline]] inline void 锦码_进分配慢路径(uint64_t 槽数) {
#if 锦码_分配慢路径有桩
  register uint64_t 槽数寄存器 asm("r11") = 槽数;
  asm volatile(
      "lea -128(%%rsp), %%rsp\n\t"
      "call \"锦码_分配慢路径桩\"\n\t"
      "lea 128(%%rsp), %%rsp"
      :
      : "r"(槽数寄存器)
      : "memory", "cc");
#else
  锦码_分配慢路径(槽数);
#endif
}
// The heap-exhausted stop, naming the limit that was reached and the
// setting that raises it.
[[noreturn]] void 锦码_堆空间用尽();
// That limit and setting as the stop names them, in one line without its
// newline; snprintf's count.
int 锦码_写堆上限说明(char* 缓冲, size_t 大小);
// Whether a result of 槽数 slots, once handed over and kept beside what the
// last collection left live, leaves the program room at the next one:
// false when that collection, with the block as large as it can grow,
// would stop the run for too little room left (as it does a program whose
// own live data fills the heap). A service that reads outside data into
// the heap asks before it hands the data over and gives it up instead, as
// it does a result beyond the room it can make.
bool 锦码_留得下结果(uint64_t 槽数);

// Whether n more slots fit below 界限. A size the compiler knows (a
// constructor's fields, a closure's captures) is small, so the object's end
// address is compared with the bound and the sum cannot wrap; that end is
// the new allocation pointer, so the test costs one comparison. Any other
// size is compared with the room left, which holds for every n.
inline bool 锦码_界限内放得下(const 锦码值* 首, uint64_t 槽数, const 锦码值* 界限) {
#if defined(__GNUC__)
  if (__builtin_constant_p(槽数) && 槽数 <= UINT32_MAX)
    return reinterpret_cast<uintptr_t>(首) + 槽数 * sizeof(锦码值) <= reinterpret_cast<uintptr_t>(界限);
#endif
  return 槽数 <= static_cast<uint64_t>(界限 - 首);
}

// Whether n more slots fit below the block's end.
inline bool 锦码_放得下(const 锦码值* 首, uint64_t 槽数) { return 锦码_界限内放得下(首, 槽数, 锦码_当前堆结束); }

// n fresh slots at the allocation pointer. They read as null (the heap above
// the allocation pointer is always zero).
inline 锦码值* 分配槽位(uint64_t 槽数) {
  if (!锦码_界限内放得下(锦码_当前分配指针, 槽数, 锦码_分配界限)) [[unlikely]]
    锦码_进分配慢路径(槽数);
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
// The end of the room committed so far: the bytes up to it are writable
// (and zero) without asking for room first.
inline char* 堆串可写尽头() { return reinterpret_cast<char*>(锦码_当前堆结束); }
bool 锦码_腾出堆串空间(uint64_t 字节数);
锦码值 封存堆串(uint64_t 长度);
// Bytes written above the allocation pointer and given up read as zero
// again; the memory of their whole pages goes back to the system.
void 锦码_清零堆区(char* 从, uint64_t 字节数);

inline 锦码值 新元组(std::initializer_list<锦码值> 元素值) {
  uint64_t n = 元素值.size();
  锦码值* 槽 = 分配槽位(n);
  uint64_t i = 0;
  for (锦码值 v : 元素值) 槽[i++] = v;
  return 元组引用(槽, n);
}

// Constructor 序号 holding the given fields, in order (at most 15). Each
// field is stored as it comes: gathered in a temporary first, the fields
// would be read back whole before their halves had been written.
template <typename... 值>
inline 锦码值 新构造器(uint64_t 序号, 值... 字段值) {
  constexpr uint64_t n = sizeof...(字段值);
  static_assert(n <= 15, "a constructor has at most 15 fields");
  if constexpr (n == 0) {
    return 无字段构造器(序号);
  } else {
    锦码值* 槽 = 分配槽位(n);
    uint64_t i = 0;
    ((槽[i++] = 字段值), ...);
    return 构造器引用(槽, 序号, n);
  }
}

inline 锦码值 新缀(锦码值 头, 锦码值 尾) { return 新构造器(缀序号, 头, 尾); }
inline 锦码值 新可有(锦码值 内容) { return 新构造器(可有序号, 内容); }

// Registers a static slot (a static-object pointer to it) as a root: the
// collector reads and updates it in place. Returns the slot.
锦码值* 锦码_登记垃圾回收根(锦码值 静态槽);
// Registers every definition slot of a module as a root (slots not filled
// yet hold null, which the collector passes over).
struct 锦码模块;
void 锦码_登记模块根(const 锦码模块* 模块);

// Runs one collection now, as the next call's check would (for tests that
// must see objects move). Only outside the dispatch loop, between calls.
void 锦码_强制垃圾回收();
