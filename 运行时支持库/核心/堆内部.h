// The collector's own state and configuration, for start-up, the dispatch
// loop and the collector; bodies and services see only 堆.h.
#pragma once

#include <cstdint>

#include "锦码值.h"

inline constexpr uint64_t 默认初始堆大小 = 0x1000000;   // slots: 256 MiB
inline constexpr uint64_t 默认最大堆大小 = 0x80000000;  // slots: 32 GiB
inline constexpr int32_t 垃圾回收根上限 = 65536;

extern 锦码值* 当前堆;
extern bool 垃圾回收调试标记;

// Maps the first block of 初始槽数 zeroed slots, able to grow to 最大槽数;
// false when it cannot be had.
bool 锦码_初始化主堆(uint64_t 初始槽数, uint64_t 最大槽数);
int32_t 锦码_垃圾回收根数量();
// Collections so far.
uint64_t 锦码_垃圾回收次数();
// Lowers the collection threshold to the block's start, so the check before
// the next call collects.
void 锦码_下次调用时回收();
