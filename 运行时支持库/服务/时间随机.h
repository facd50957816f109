// Time stamps, local date texts and the process's random generator (seeded
// at start-up with the time in seconds).
#pragma once
#include "锦码.h"

// Nanoseconds of the monotonic clock as a decimal: only differences mean
// anything.
锦码值 锦码_获取当前纳秒时间();
// The local date and time formatted with strftime; "" when the format is
// empty or the text does not fit in twice the format's length.
锦码值 锦码_格式化当前本地日期时间(锦码值 格式);
// The local date and time in ctime's fixed 25-byte form, "\n" included.
锦码值 锦码_获取当前本地日期时间字符串();
// R from rand(), reduced modulo the bound's bit pattern taken as unsigned:
// 0 to N - 1 for N > 0, R itself for N <= 0.
锦码值 锦码_获取随机整数(锦码值 上界);
// R / 2147483647.0: 0 to 1, both ends possible.
锦码值 锦码_获取随机小数();
