// Byte strings.
//
// Lengths come from the length field, never from a zero byte, so zero bytes
// inside a byte string are data like any other.
#include "字节串.h"

#include <cstring>

锦码值 锦码_字节串_空() { return 新堆串(0); }

锦码值 锦码_字节串_长度(锦码值 字节串) { return 整数值(static_cast<int64_t>(串长(字节串))); }

锦码值 锦码_字节串_取字节(锦码值 字节串, 锦码值 序数) {
  int64_t i = 整数(序数);
  if (i < 0 || static_cast<uint64_t>(i) >= 串长(字节串)) 报错并中止("字节串取字节：序数越界");
  return 整数值(static_cast<unsigned char>(串字节(字节串)[i]));
}

// The representations are the same: the string is already a byte string.
锦码值 锦码_字节串_从字符串(锦码值 文本) { return 文本; }

锦码值 锦码_字节串_单字节(锦码值 字节) {
  // Taken as unsigned, every negative value is past 255 too.
  uint64_t b = static_cast<uint64_t>(整数(字节));
  if (b >= 256) 报错并中止("构造单字节串：字节必须在零至二百五十五之间");
  锦码值 串 = 新堆串(1);
  串字节(串)[0] = static_cast<char>(b);
  return 串;
}

锦码值 锦码_字节串_拼接(锦码值 前, 锦码值 后) {
  uint64_t 前长 = 串长(前), 后长 = 串长(后);
  // Each length is below 2^32, so the sum cannot wrap. A sum of exactly
  // 2^32 - 1 is refused by 新堆串 with the general length message.
  if (前长 + 后长 + 1 > (UINT64_C(1) << 32)) 报错并中止("拼接字节串：结果长度超过运行时上限");
  锦码值 串 = 新堆串(前长 + 后长);
  if (前长) memcpy(串字节(串), 串字节(前), 前长);
  if (后长) memcpy(串字节(串) + 前长, 串字节(后), 后长);
  return 串;
}
