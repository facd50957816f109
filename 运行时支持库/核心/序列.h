// Lists and the array form, built and read natively.
//
// For services and bodies that walk or build a list without calling a
// closure. Each allocates only its result and never collects.
//
// The array form in which services take and give sequences is a two-slot
// mixed array: slot 0 an array (tuple) of the n elements, slot 1 the integer n.
#pragma once

#include <cstdint>

#include "锦码值.h"

// The list of n values, in order.
锦码值 锦码_值转列(const 锦码值* 值们, uint64_t n);
uint64_t 锦码_列长度(锦码值 列);
// A fresh array form of n null elements; fill 锦码_数组元素(形式)[i].
锦码值 锦码_新数组形式(uint64_t n);
inline 锦码值* 锦码_数组元素(锦码值 形式) { return 槽址(元素(形式, 0)); }
inline uint64_t 锦码_数组长度(锦码值 形式) { return static_cast<uint64_t>(整数(元素(形式, 1))); }
// The array form of a list's elements, and the list of an array form's.
锦码值 锦码_列转数组形式(锦码值 列);
锦码值 锦码_数组形式转列(锦码值 形式);
