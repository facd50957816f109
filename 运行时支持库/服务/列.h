// Lists built and read natively: the list operations that call no closure,
// and the small helpers the list modules' bodies share.
#pragma once
#include "锦码.h"

// ---------------------------------------------------------------------------
// Services
// ---------------------------------------------------------------------------
// The filter's debug line "过滤完成，结果是" on standard output, flushed.
锦码值 锦码_打印过滤完成行();

锦码值 锦码_求列长度(锦码值 列);
// A copy of 前's cells ending in 后 itself.
锦码值 锦码_列附加(锦码值 前, 锦码值 后);
锦码值 锦码_列结尾多(锦码值 列, 锦码值 值);
锦码值 锦码_列反转(锦码值 列);
// All inner lists joined into fresh cells.
锦码值 锦码_列串联(锦码值 列们);
// The first n elements; a count above the length or a negative one gives
// the whole list.
锦码值 锦码_列取(锦码值 个数, 锦码值 列);

锦码值 锦码_一元素列(锦码值 甲);
锦码值 锦码_二元素列(锦码值 甲, 锦码值 乙);
锦码值 锦码_三元素列(锦码值 甲, 锦码值 乙, 锦码值 丙);
// start, start + 1, ..., end - 1; empty unless start < end.
锦码值 锦码_整数范围(锦码值 起, 锦码值 止);
锦码值 锦码_滤出可有(锦码值 列);
锦码值 锦码_以分隔符合并列(锦码值 分隔符, 锦码值 列);
// The reference now holds 缀(值, its old list).
锦码值 锦码_列引用前衔(锦码值 引用, 锦码值 值);

锦码值 锦码_整数列求和(锦码值 列);
锦码值 锦码_小数列求和(锦码值 列);

// A new two-slot tuple of the first two slots of a pair or a mixed array.
锦码值 锦码_复制二槽(锦码值 二槽);
// The list of an array form's elements. A negative count gives the empty
// list; a count past the element array stops with "数组序数越界".
锦码值 锦码_数组形式转多态列(锦码值 形式);

// ---------------------------------------------------------------------------
// Helpers for the list bodies
// ---------------------------------------------------------------------------
// A list of n elements ending in 尾, allocated as one block of cells; 第(i)
// gives element i and is asked for the elements in order. It may allocate:
// nothing moves between calls.
template <typename 生成>
锦码值 造列(uint64_t n, 锦码值 尾, 生成 第) {
  if (n == 0) return 尾;
  // A count whose slots cannot be counted is passed on as a request the heap
  // cannot meet, which stops with the heap-exhausted message.
  锦码值* 格 = 分配槽位(n > UINT64_MAX / 2 ? UINT64_MAX : 2 * n);
  for (uint64_t i = 0; i < n; ++i) {
    格[2 * i] = 第(i);
    格[2 * i + 1] = i + 1 < n ? 构造器引用(格 + 2 * (i + 1), 缀序号, 2) : 尾;
  }
  return 构造器引用(格, 缀序号, 2);
}

// A copy of the first n cells of 列 (which has at least n), ending in 尾.
锦码值 列前段副本(锦码值 列, uint64_t n, 锦码值 尾);

// The list after its first n cells, in *剩余; false when n is negative or
// above the length.
bool 列跳过(锦码值 列, int64_t n, 锦码值* 剩余);

// The cell at position n, or 罄 when n is outside 0 ... length - 1.
锦码值 列第N格(锦码值 列, int64_t n);

inline bool 是可有(锦码值 值) { return 种类(值) == 构造器类 && 构造序号(值) == 可有序号; }

// The heads of a list as a tuple, for walking it from the end.
锦码值 列头数组(锦码值 列);

// Links 值 in at the end of a result under construction, held as its first
// and its last cell (both 罄 while it is empty). The cells are fresh and not
// yet shared, so writing the last cell's tail is safe.
inline void 结尾接上(锦码值& 首, 锦码值& 末, 锦码值 值) {
  锦码值 格 = 新缀(值, 罄值());
  if (是缀(末))
    列尾(末) = 格;
  else
    首 = 格;
  末 = 格;
}
