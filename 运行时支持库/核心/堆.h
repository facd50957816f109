// Heap configuration and start-up, shared by start-up and the collector.
#pragma once

#include <cstdint>

inline constexpr uint64_t 默认初始堆大小 = 0x1000000;   // slots: 256 MiB
inline constexpr uint64_t 默认最大堆大小 = 0x80000000;  // slots: 32 GiB
inline constexpr int32_t 垃圾回收根上限 = 65536;

extern uint64_t 最大堆大小;

// Maps the first block of 槽数 zeroed slots; false when it cannot be had.
bool 锦码_初始化主堆(uint64_t 槽数);
int32_t 锦码_垃圾回收根数量();
