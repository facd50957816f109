// Console output: every write is flushed at once, so standard output and
// standard error interleave in call order.
#pragma once
#include <cstdio>

#include "锦码.h"

锦码值 锦码_打印字符串(锦码值 文本);
锦码值 锦码_打印行(锦码值 文本);
锦码值 锦码_标准错误打印行(锦码值 文本);

// Writes every byte of the text, zero bytes included, without flushing;
// errors are ignored. Every report of the runtime is written through it, so
// a zero byte in a command's output never hides what follows it.
void 写出串(锦码值 文本, FILE* 流);
