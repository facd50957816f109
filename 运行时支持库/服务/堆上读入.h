// A heap string read in place as its bytes arrive from a descriptor.
//
// The reads go straight to the heap's allocation pointer (堆串写入处, 堆.h),
// so the bytes are never copied. Room is made 读取空间 at a time and each
// read gets at least 最少可写 bytes of it, so a fast peer is read in few
// large pieces. The system's clearing of the fresh pages is left to a
// helper thread ahead of the reads (页面预填.h) once the string is large.
// Nothing may allocate between 开始堆上读入 and 封存 or 撤销, except the
// strings 封存读入前段 cuts off the front.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "锦码.h"
#include "页面预填.h"

// Room each read gets at least, and the step in which room is made (the
// capture asks the same of its pipes).
inline constexpr uint64_t 最少可写 = UINT64_C(1) << 16;
inline constexpr uint64_t 读取空间 = 一兆字节;

struct 堆上读入 {
  char* 字节;     // 堆串写入处() while reading
  uint64_t 长度;  // bytes read
  uint64_t 可写;  // bytes writable past 长度
  页面预填 预填;
};

void 开始堆上读入(堆上读入* 读入);
// The most 长度 + 可写 may reach: one past the string limit, so that a text
// passing it is seen.
uint64_t 想要长度(uint64_t 长度);
// Makes at least 最少可写 bytes writable past 长度 (fewer only at the string
// limit); false when the heap cannot grow that far.
bool 腾出读入空间(堆上读入* 读入);
inline void 已读入(堆上读入* 读入, uint64_t 字节数) {
  读入->长度 += 字节数;
  读入->可写 -= 字节数;
}
// Ends the helper. Each of the ends below does so too; a caller that reads
// on after 停止 has ended it first only for the time between.
inline void 停止读入预填(堆上读入* 读入) { 停止预填(&读入->预填); }
// The first 个数 bytes become a string of their own, into *前段, and the
// bytes from 余下起 on (余下起 >= 个数) stay, moved to just after it, as the
// start of the next string; false when the heap cannot make the room.
bool 封存读入前段(堆上读入* 读入, uint64_t 个数, uint64_t 余下起, 锦码值* 前段);
// The bytes read become the string.
锦码值 封存读入(堆上读入* 读入);
// Gives the bytes up: the room reads as zero again, and the memory of its
// whole pages goes back to the system.
void 撤销读入(堆上读入* 读入);

// Whether strings of these lengths and 另有槽数 more slots, handed over
// together, leave the program room at the next collection (锦码_留得下结果,
// 堆.h). A reader that reads into the heap, in place or not, asks before it
// hands its result over; when they do not, it gives the bytes up and its
// caller raises an exception with 锦码_主堆放不下消息, as for a result
// beyond the room the heap can make.
bool 留得下串(std::initializer_list<uint64_t> 长度们, uint64_t 另有槽数 = 0);
// The exception's text: 开头, "：" and the limit reached with the setting
// that raises it.
锦码值 锦码_主堆放不下消息(const char* 开头);
// A reader's result as its function's answer (a 定义成败 row): the value, or,
// where the reader gave the bytes up (null), that exception.
inline 锦码成败 读入结局(锦码值 结果, const char* 放不下时开头) {
  return 种类(结果) == 空值类 ? 失败(锦码_主堆放不下消息(放不下时开头)) : 成功(结果);
}
