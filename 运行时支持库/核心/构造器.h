// Constructor values of the library's own variants, made from C++: module
// tables use these as the services behind constructor functions.
#pragma once

#include <initializer_list>

#include "堆.h"

// Constructor 序号 holding the given fields, in order (at most 15).
inline 锦码值 新构造器(uint64_t 序号, std::initializer_list<锦码值> 字段值) {
  if (字段值.size() == 0) return 无字段构造器(序号);
  锦码值* 槽 = 分配槽位(字段值.size());
  uint64_t i = 0;
  for (锦码值 v : 字段值) 槽[i++] = v;
  return 构造器引用(槽, 序号, 字段值.size());
}

// The constructor functions of one, two and three fields.
template <uint64_t 序号>
锦码值 一字段构造器(锦码值 甲) {
  return 新构造器(序号, {甲});
}
template <uint64_t 序号>
锦码值 二字段构造器(锦码值 甲, 锦码值 乙) {
  return 新构造器(序号, {甲, 乙});
}
template <uint64_t 序号>
锦码值 三字段构造器(锦码值 甲, 锦码值 乙, 锦码值 丙) {
  return 新构造器(序号, {甲, 乙, 丙});
}
