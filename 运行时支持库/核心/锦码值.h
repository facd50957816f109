// 锦码值: the one value type of the runtime.
//
// Every datum is 16 bytes: a payload word and a tag word. The low four bits of
// the tag give the kind; bits 16-47 carry an element count, a string length + 1
// or a constructor index; bits 8-11 a constructor's field count. Nothing outside
// this header reads or writes tag bits directly: use the accessors below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Zero until written: a value is never left uninitialised, and a body's
// C++ local of this type, initialised or not, cannot span a call site (the
// resume label would jump past its initialisation).
struct 锦码值 {
  uint64_t 载荷 = 0;
  uint64_t 标签 = 0;
};
// One slot of the heap or the stack holds one value.
inline constexpr uint64_t 槽字节 = 16;
static_assert(sizeof(锦码值) == 槽字节, "a value is exactly one 16-byte slot");

// ---------------------------------------------------------------------------
// Kinds
// ---------------------------------------------------------------------------
enum 值种类 : uint64_t {
  空值类 = 0,
  元组类 = 1,
  整数类 = 2,
  小数类 = 3,
  静态字节串类 = 4,
  爻类 = 5,
  函数指针类 = 6,
  静态对象指针类 = 7,
  栈指针类 = 8,
  转移地址类 = 9,
  堆字节串类 = 10,
  字节串头类 = 11,
  构造器类 = 13,
};

inline constexpr uint64_t 种类(锦码值 v) { return v.标签 & 0xF; }
// The 32-bit field at bits 16-47: count, length + 1 or constructor index.
inline constexpr uint64_t 计数字段(锦码值 v) { return (v.标签 >> 16) & 0xFFFFFFFFu; }
// Constructor field count, bits 8-11.
inline constexpr uint64_t 字段数(锦码值 v) { return (v.标签 >> 8) & 0xF; }

// ---------------------------------------------------------------------------
// Making values
// ---------------------------------------------------------------------------
inline constexpr 锦码值 空值() { return {0, 空值类}; }
inline constexpr 锦码值 整数值(int64_t n) { return {static_cast<uint64_t>(n), 整数类}; }
inline 锦码值 小数值(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return {bits, 小数类};
}
inline constexpr 锦码值 爻值(bool b) { return {b ? 1u : 0u, 爻类}; }
// Truth values written by the logic operations carry tag word 0; every
// reader looks at payload bit 0 only, so both forms mean the same.
inline constexpr 锦码值 无标签爻值(bool b) { return {b ? 1u : 0u, 0}; }
inline 锦码值 元组引用(const 锦码值* 首槽, uint64_t 元素数) {
  return {元素数 == 0 ? 0 : reinterpret_cast<uint64_t>(首槽), (元素数 << 16) | 元组类};
}
inline 锦码值 构造器引用(const 锦码值* 首字段, uint64_t 序号, uint64_t 字段个数) {
  return {字段个数 == 0 ? 0 : reinterpret_cast<uint64_t>(首字段), (序号 << 16) | (字段个数 << 8) | 构造器类};
}
inline constexpr 锦码值 无字段构造器(uint64_t 序号) { return {0, (序号 << 16) | 构造器类}; }
inline 锦码值 静态对象指针(const void* 对象) { return {reinterpret_cast<uint64_t>(对象), 静态对象指针类}; }
inline 锦码值 栈指针值(const 锦码值* 帧) { return {reinterpret_cast<uint64_t>(帧), 栈指针类}; }

// A static string over bytes that stay valid for the whole run and are
// followed by a NUL (literals, argument memory).
inline 锦码值 静态串(const char* 字节, uint64_t 长度) {
  return {reinterpret_cast<uint64_t>(字节), ((长度 + 1) << 16) | 静态字节串类};
}
template <size_t N>
inline 锦码值 静态串(const char (&字面量)[N]) {
  return 静态串(字面量, N - 1);
}

// ---------------------------------------------------------------------------
// Reading values
// ---------------------------------------------------------------------------
inline constexpr int64_t 整数(锦码值 v) { return static_cast<int64_t>(v.载荷); }
inline double 小数(锦码值 v) {
  double d;
  std::memcpy(&d, &v.载荷, sizeof d);
  return d;
}
inline constexpr bool 真(锦码值 v) { return (v.载荷 & 1) != 0; }
inline 锦码值* 槽址(锦码值 v) { return reinterpret_cast<锦码值*>(v.载荷); }
inline const void* 静态对象地址(锦码值 v) { return reinterpret_cast<const void*>(v.载荷); }

// Tuples (closures, references, arrays are tuples too).
inline uint64_t 元素数(锦码值 元组) { return 计数字段(元组); }
inline 锦码值& 元素(锦码值 元组, uint64_t i) { return 槽址(元组)[i]; }
// A tuple of one element: the form of a closure made of a body alone, as
// every curried function's first application is.
inline constexpr bool 是单元元组(锦码值 v) { return v.标签 == ((UINT64_C(1) << 16) | 元组类); }

// Constructors.
inline uint64_t 构造序号(锦码值 v) { return 计数字段(v); }
inline 锦码值& 字段(锦码值 v, uint64_t i) { return 槽址(v)[i]; }

// Strings: heap strings keep their bytes one slot after the header.
inline bool 是字节串(锦码值 v) { return 种类(v) == 静态字节串类 || 种类(v) == 堆字节串类; }
inline char* 串字节(锦码值 s) { return reinterpret_cast<char*>(s.载荷 + (种类(s) == 堆字节串类 ? 槽字节 : 0)); }
inline uint64_t 串长(锦码值 s) { return 计数字段(s) - 1; }

inline constexpr uint64_t 字节串长度上限 = 0xFFFFFFFEu;

// A heap string is a header slot (kind 11, length + 1 in the count field)
// followed by its bytes and NUL, padded to whole slots; the referring value
// (kind 10) carries the same count.
inline constexpr uint64_t 堆串槽数(uint64_t 长度加一) { return 1 + (长度加一 + 槽字节 - 1) / 槽字节; }
inline constexpr 锦码值 字节串头值(uint64_t 长度加一) { return {0, (长度加一 << 16) | 字节串头类}; }
inline 锦码值 堆串引用(const 锦码值* 头, uint64_t 长度加一) {
  return {reinterpret_cast<uint64_t>(头), (长度加一 << 16) | 堆字节串类};
}

// The collector's views: the value left in a moved object's first slot, and
// a reference re-pointed at the object's new place (kind, field count and
// count kept, every other tag bit cleared).
inline 锦码值 转移地址值(const 锦码值* 新址) { return {reinterpret_cast<uint64_t>(新址), 转移地址类}; }
inline 锦码值 改指向(锦码值 引用, const 锦码值* 新址) {
  return {reinterpret_cast<uint64_t>(新址), 引用.标签 & 0x0000FFFFFFFF0F0FULL};
}

// ---------------------------------------------------------------------------
// The constructors the library relies on.
// ---------------------------------------------------------------------------
inline constexpr uint64_t 罄序号 = 1, 缀序号 = 2;
inline constexpr uint64_t 可有序号 = 1, 可无序号 = 2;
inline constexpr 锦码值 罄值() { return 无字段构造器(罄序号); }
inline constexpr 锦码值 可无值() { return 无字段构造器(可无序号); }
inline bool 是缀(锦码值 列) { return 构造序号(列) == 缀序号; }
inline 锦码值& 列头(锦码值 列) { return 字段(列, 0); }
inline 锦码值& 列尾(锦码值 列) { return 字段(列, 1); }
