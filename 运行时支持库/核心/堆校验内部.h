// The collector's stress build (-DQELUN_GC_STRESS=ON), for the collector
// alone: a collection at every call (or at an interval of allocation),
// every block it leaves behind made inaccessible at once, and the heap
// verified before and after each collection. A value kept outside a frame
// slot across a call then stops the run where it is next used (a fault at
// an address no block holds any more) or at the next collection (the
// verifier names the slot), where the default heap, which rarely collects,
// lets it read right by luck. The default build compiles none of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "锦码值.h"

#if defined(QELUN_GC_STRESS)
#define 锦码_回收压力 1
#else
#define 锦码_回收压力 0
#endif
inline constexpr bool 回收压力模式 = 锦码_回收压力;

#if 锦码_回收压力
struct 锦码模块;

// What the verifier reads after a collection: the roots, the live stack,
// the new block, and the address ranges every block of the run lies in (a
// reference into them outside the new block's live part is stale).
struct 锦码_回收后的堆 {
  锦码值* const* 根;
  int32_t 根数;
  const 锦码模块* const* 模块;
  int32_t 模块数;
  const 锦码值* 栈开始;
  const 锦码值* 栈指针;
  const 锦码值* 块开始;
  const 锦码值* 分配指针;
  const 锦码值* 块结束;
  const char* 堆区[2][2];
};

// Every reference in the roots, the live stack and the new block points at
// the start of an object of the new block's live part and carries that
// object's whole size; no forwarding value is left; a heap string's header
// gives the length its references carry. A violation stops the program
// with a message naming the slot and what was wrong.
void 锦码_校验回收后的堆(const 锦码_回收后的堆& 堆);
// Reserves the verifier's table for blocks of up to 最多槽数 slots.
void 锦码_预备堆校验(uint64_t 最多槽数);
// Every slot from the allocation pointer to the block's end reads as zero;
// 哪块 names the block in the message.
void 锦码_校验分配指针之上为零(const 锦码值* 分配指针, const 锦码值* 块结束, const char* 哪块);

// Where the threshold of the check before a call goes after a stress
// collection: QL_GC_STRESS_INTERVAL_SLOTS slots past the allocation pointer
// (default 0: the next call collects, whatever it allocated), never past
// the usual threshold.
锦码值* 锦码_压力回收阈值(锦码值* 块开始, 锦码值* 分配指针, 锦码值* 常规阈值);

// A fault at an address in one of these ranges (the stress build's tapes of
// blocks) is reported as a stale heap address before the default action.
void 锦码_报告旧块访问(const char* 堆区[2][2]);
#endif
