// Byte strings: the string representation used for raw bytes, any byte
// 0-255 inside.
#pragma once
#include "锦码.h"

锦码值 锦码_字节串_空();
锦码值 锦码_字节串_长度(锦码值 字节串);
// The byte at position i, 0-255; a position outside the bytes is fatal.
锦码值 锦码_字节串_取字节(锦码值 字节串, 锦码值 序数);
锦码值 锦码_字节串_从字符串(锦码值 文本);
// A one-byte string; a value outside 0-255 is fatal.
锦码值 锦码_字节串_单字节(锦码值 字节);
锦码值 锦码_字节串_拼接(锦码值 前, 锦码值 后);
