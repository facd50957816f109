// Console output: every write is flushed at once, so standard output and
// standard error interleave in call order.
#pragma once
#include "锦码.h"

锦码值 锦码_打印字符串(锦码值 文本);
锦码值 锦码_打印行(锦码值 文本);
锦码值 锦码_标准错误打印行(锦码值 文本);
