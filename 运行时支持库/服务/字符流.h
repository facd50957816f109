// Byte-position primitives of character streams, and the JSON string scan.
#pragma once

#include "锦码.h"

锦码值 锦码_字符串字节数组长度(锦码值 串);
// The string itself, read as an indexable byte array.
锦码值 锦码_字符串获取字节数组(锦码值 串);
// A new string of the bytes from 序数 to the end.
锦码值 锦码_子字符串从字节序数开始(锦码值 串, 锦码值 序数);
// Whether the bytes of 串 from 序数 begin with 文本; never stops.
锦码值 锦码_字符串匹配(锦码值 串, 锦码值 序数, 锦码值 文本);
// The byte at 序数 with every continuation byte after it.
锦码值 锦码_字符串获取字节序数当前字符(锦码值 串, 锦码值 序数);
// The JSON string literal whose opening quote is at byte 序数: a two-slot
// array (decoded text, bytes from the opening through the closing quote).
锦码值 锦码_字符串获取JSON字符串(锦码值 串, 锦码值 序数);
