// Numbers: arithmetic, conversions and text forms.
#include "数值.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// ---------------------------------------------------------------------------
// Integers
// ---------------------------------------------------------------------------
// Unsigned arithmetic wraps by definition; the signed operations would not.
static uint64_t 位(锦码值 n) { return static_cast<uint64_t>(整数(n)); }

锦码值 锦码_整数加(锦码值 a, 锦码值 b) { return 整数值(static_cast<int64_t>(位(a) + 位(b))); }
锦码值 锦码_整数乘(锦码值 a, 锦码值 b) { return 整数值(static_cast<int64_t>(位(a) * 位(b))); }

锦码值 锦码_整数除(锦码值 a, 锦码值 b) {
  int64_t 被除数 = 整数(a), 除数 = 整数(b);
  if (除数 == 0) return 整数值(0);
  // The one quotient that does not fit traps on most processors.
  if (除数 == -1) return 锦码_整数乘(a, 整数值(-1));
  return 整数值(被除数 / 除数);
}

// ---------------------------------------------------------------------------
// Text forms
// ---------------------------------------------------------------------------
// Measures the text, formats it into a buffer of that size plus one and
// copies it into the heap.
template <typename 数>
static 锦码值 格式化成串(const char* 格式, 数 值) {
  int 量得 = snprintf(nullptr, 0, 格式, 值);
  if (量得 < 0) 报错并中止("复制 C 字符串时长度必须包含结尾零字节");
  size_t 长度 = static_cast<size_t>(量得);
  std::vector<char> 缓冲(长度 + 1);
  int 写得 = snprintf(缓冲.data(), 缓冲.size(), 格式, 值);
  if (写得 != 量得 || 缓冲[长度] != '\0') 报错并中止("复制 C 字符串时长度必须包含结尾零字节");
  return 新堆串(缓冲.data(), 长度);
}

锦码值 锦码_整数转字符串(锦码值 n) { return 格式化成串("%lld", static_cast<long long>(整数(n))); }
锦码值 锦码_小数转字符串(锦码值 d) { return 格式化成串("%lf", 小数(d)); }

// ---------------------------------------------------------------------------
// Decimals
// ---------------------------------------------------------------------------
锦码值 锦码_小数加(锦码值 a, 锦码值 b) { return 小数值(小数(a) + 小数(b)); }
锦码值 锦码_小数减(锦码值 a, 锦码值 b) { return 小数值(小数(a) - 小数(b)); }
锦码值 锦码_小数乘(锦码值 a, 锦码值 b) { return 小数值(小数(a) * 小数(b)); }
锦码值 锦码_小数除(锦码值 a, 锦码值 b) { return 小数值(小数(a) / 小数(b)); }

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------
锦码值 锦码_小数转整数(锦码值 d) {
  double x = 小数(d);
  // 2^63 is exact as a double; every double below it and at or above -2^63
  // truncates to a representable integer.
  constexpr double 上限 = 9223372036854775808.0;
  if (std::isnan(x)) return 整数值(0);
  if (x >= 上限) return 整数值(INT64_MAX);
  if (x < -上限) return 整数值(INT64_MIN);
  return 整数值(static_cast<int64_t>(x));
}

锦码值 锦码_整数转小数(锦码值 n) { return 小数值(static_cast<double>(整数(n))); }

// strtoll: the strtol conversion with a 64-bit result on every platform.
锦码值 锦码_字符串转整数(锦码值 文本) { return 整数值(strtoll(串字节(文本), nullptr, 10)); }
锦码值 锦码_字符串转小数(锦码值 文本) { return 小数值(strtod(串字节(文本), nullptr)); }
