// Heap configuration and start-up, shared by start-up and the collector.
#pragma once

#include <cstdint>

inline constexpr uint64_t 默认初始堆大小 = 0x1000000;   // slots: 256 MiB
inline constexpr uint64_t 默认最大堆大小 = 0x80000000;  // slots: 32 GiB
inline constexpr int32_t 垃圾回收根上限 = 65536;

extern uint64_t 最大堆大小;

// Maps the first block of 槽数 zeroed slots, and reserves room for it to
// grow in and for the second block a collection needs, as far as the system
// grants address space; false when not even the block can be had.
bool 锦码_初始化主堆(uint64_t 槽数);
// The most bytes, between 最少 and 最多 (page multiples), one mapping can
// have at this moment; 0 when not even 最少.
uint64_t 可预留字节(uint64_t 最少, uint64_t 最多);
// The managed stack got less than its default size because the system would
// not grant more address space (start-up sets it, the overflow stop says so).
extern bool 锦码栈受地址空间所限;
int32_t 锦码_垃圾回收根数量();
