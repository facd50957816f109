// Transliteration of text into lower-case Latin letters and digits.
//
// The platform's transliteration (CoreFoundation on macOS, ICU elsewhere) is
// loaded on first use, at most once per run; without it an ASCII-only
// reduction stands in.
#pragma once

#include "锦码.h"

锦码值 锦码_字符串转无调拼音(锦码值 串);
锦码值 锦码_字符串转拼音首字母(锦码值 串);

// The worker of both: the whole romanisation, or the first letter or digit
// of each of its words when 首字母 is set.
锦码值 拼写转锦码值(const char* 字节, uint64_t 长度, bool 首字母);

// For tests: while set, transliteration takes the path of a failed load.
void 拼音转写模拟加载失败(bool 是否);
