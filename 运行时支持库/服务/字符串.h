// Strings and characters: byte-level primitives, the character split and
// the character-level operations of the string module, computed on the bytes.
//
// A character is a lead byte (any byte outside 0x80-0xBF) with every
// continuation byte (0x80-0xBF) directly after it. Continuation bytes at the
// start of a text have no lead byte to belong to: each of them is a character
// of its own. Only the start of a text can hold such bytes, since anywhere
// else the preceding lead byte claims them. Every count, position and split
// below follows this one rule.
#pragma once

#include <initializer_list>
#include <optional>

#include "锦码.h"

// ---------------------------------------------------------------------------
// Byte-level primitives
// ---------------------------------------------------------------------------
锦码值 锦码_字符串相等(锦码值 甲, 锦码值 乙);
锦码值 锦码_是子字符串(锦码值 针, 锦码值 串);
锦码值 锦码_字符串字节长度(锦码值 串);
// The byte at byte position 序数 (序数 = the length reads the closing zero).
锦码值 锦码_字符转整数(锦码值 串, 锦码值 序数);
锦码值 锦码_字节转字符串(锦码值 字节);
锦码值 锦码_字符串拼接(锦码值 甲, 锦码值 乙);

// ---------------------------------------------------------------------------
// Characters and joins
// ---------------------------------------------------------------------------
// The array form of the characters of 串.
锦码值 锦码_获取通字符(锦码值 串);
// The list of the characters of 串.
锦码值 锦码_串转通字符列(锦码值 串);
// The strings of an array form, joined.
锦码值 锦码_通字符拼接(锦码值 数组形式);
// The strings of a list, joined.
锦码值 锦码_串列拼接(锦码值 列);
// The strings of a list with 分隔符 between neighbours.
锦码值 锦码_以分隔符拼接(锦码值 分隔符, 锦码值 列);
// The strings given, joined as one join of many pieces.
锦码值 锦码_拼接各串(std::initializer_list<锦码值> 串们);
// 甲 + 乙 + 丙, as one join of three pieces.
锦码值 锦码_三串合并(锦码值 甲, 锦码值 乙, 锦码值 丙);
// "【" + the strings of a list joined with "，" + "】".
锦码值 锦码_串列表示(锦码值 列);
// Equal lengths and equal strings pair by pair.
锦码值 锦码_串组相等(锦码值 甲列, 锦码值 乙列);

// ---------------------------------------------------------------------------
// Character-level operations
// ---------------------------------------------------------------------------
锦码值 锦码_串字符数(锦码值 串);
锦码值 锦码_串开头是(锦码值 前缀, 锦码值 串);
锦码值 锦码_串结尾是(锦码值 后缀, 锦码值 串);
// 可有 the character position of the first (从左) or last occurrence of
// 目标 in 串, else 可无.
锦码值 锦码_串搜索(锦码值 从左, 锦码值 目标, 锦码值 串);
锦码值 锦码_串是模糊子序列(锦码值 查询, 锦码值 目标);
锦码值 锦码_串含非阿斯基字符(锦码值 串);
锦码值 锦码_串查找替换(锦码值 串, 锦码值 查找, 锦码值 替换);
// 串 quoted for display between 『 and 』.
锦码值 锦码_表示串(锦码值 串);
// The list of the pieces of 串 between the occurrences of 分隔符 (not empty),
// found from the left without overlap; at least one piece, so an empty 串
// gives one empty piece.
锦码值 锦码_串按分隔串切分(锦码值 分隔符, 锦码值 串);

// Cutting by characters. Each gives nothing when 串 has fewer characters than
// are to be skipped (or the start is negative); the library raises
// "索引异常" then.
// The characters at positions 开始 <= i < 结束, with the list reading of the
// range: 结束 past the end is clipped, 结束 < 开始 runs to the end.
std::optional<锦码值> 截取字符(锦码值 串, int64_t 开始, int64_t 结束);
std::optional<锦码值> 去除开头字符(锦码值 串, uint64_t 个数);
std::optional<锦码值> 去除结尾字符(锦码值 串, uint64_t 个数);
