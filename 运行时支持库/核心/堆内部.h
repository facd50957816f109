// The collector's own state and configuration, for start-up, the dispatch
// loop and the collector; bodies and services see only 堆.h.
#pragma once

#include <cstdint>

#include "堆.h"
#include "锦码值.h"

inline constexpr uint64_t 默认初始堆大小 = 0x1000000;   // slots: 256 MiB
inline constexpr uint64_t 默认最大堆大小 = 0x80000000;  // slots: 32 GiB
inline constexpr int32_t 垃圾回收根上限 = 65536;
// A block left behind by a collection that had used at most this much stays
// resident as the spare; a larger one hands its pages back to the system.
inline constexpr uint64_t 留驻上限字节 = 64 * 一兆字节;
// A size in slots, in MiB, as the messages about sizes give it.
inline double 兆字节数(uint64_t 槽数) { return static_cast<double>(槽数) * 槽字节 / 一兆字节; }

// The slots of the object a reference (a tuple, a heap string or a
// constructor) refers to: the referring value's tag holds the size.
inline uint64_t 对象槽数(锦码值 v) {
  switch (种类(v)) {
    case 元组类:
      return 元素数(v);
    case 堆字节串类:
      return 堆串槽数(计数字段(v));
    default:  // 构造器类
      return 字段数(v);
  }
}

extern 锦码值* 当前堆;
namespace 锦码内部 {
// Past it, the next call collects; only the collector moves it.
extern 锦码_本程序全局 锦码值* 锦码_当前堆垃圾回收阈值;
}  // namespace 锦码内部
extern bool 垃圾回收调试标记;

// Maps the first block of 初始槽数 zeroed slots, and reserves room for it to
// grow in towards 最大槽数 and for the second block a collection needs, as
// far as the system grants address space; false when not even the block can
// be had.
bool 锦码_初始化主堆(uint64_t 初始槽数, uint64_t 最大槽数);
// The most bytes, between 最少 and 最多 (page multiples), one mapping can
// have at this moment; 0 when not even 最少.
uint64_t 可预留字节(uint64_t 最少, uint64_t 最多);
// The managed stack got less than its default size because the system would
// not grant more address space (start-up sets it, the overflow stop says so).
extern bool 锦码_栈受地址空间所限;
int32_t 锦码_垃圾回收根数量();
// Collections so far.
uint64_t 锦码_垃圾回收次数();
// Sets the bounds allocation and calls test from the thresholds, for
// start-up once the stack's threshold is known.
void 锦码_重定界限();
// Lowers the collection threshold to the block's start, so the check before
// the next call collects.
void 锦码_下次调用时回收();
