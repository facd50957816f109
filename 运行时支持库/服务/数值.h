// Integer and decimal arithmetic, conversions and their text forms.
#pragma once
#include "锦码.h"

// Wrapping 64-bit arithmetic.
锦码值 锦码_整数加(锦码值 a, 锦码值 b);
锦码值 锦码_整数乘(锦码值 a, 锦码值 b);
// Truncating division; a divisor of 0 gives 0 and the most negative
// integer divided by -1 gives itself.
锦码值 锦码_整数除(锦码值 a, 锦码值 b);
锦码值 锦码_整数转字符串(锦码值 n);

锦码值 锦码_小数加(锦码值 a, 锦码值 b);
锦码值 锦码_小数减(锦码值 a, 锦码值 b);
锦码值 锦码_小数乘(锦码值 a, 锦码值 b);
锦码值 锦码_小数除(锦码值 a, 锦码值 b);
// Fixed notation with six digits after the point ("%lf").
锦码值 锦码_小数转字符串(锦码值 d);

// Truncation toward zero, saturating at the 64-bit limits; NaN gives 0.
锦码值 锦码_小数转整数(锦码值 d);
锦码值 锦码_整数转小数(锦码值 n);

// strtol / strtod over the string's bytes: never fail, malformed text
// gives 0, trailing text is ignored.
锦码值 锦码_字符串转整数(锦码值 文本);
锦码值 锦码_字符串转小数(锦码值 文本);
