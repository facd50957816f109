// Shared by the tests of the list search and the string dictionary:
// association lists of (name, integer) pairs in and out.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "列测试.h"

using 名值 = std::pair<std::string, int64_t>;
using 名值组 = std::vector<名值>;

inline 锦码值 名值对(const 名值& 对) { return 新元组({串(对.first), 整数值(对.second)}); }

inline 锦码值 名值列(const 名值组& 对们) {
  std::vector<锦码值> 值们;
  for (const 名值& 对 : 对们) 值们.push_back(名值对(对));
  return 锦码_值转列(值们.data(), 值们.size());
}

inline 名值组 名值们(锦码值 列) {
  名值组 对们;
  for (; 是缀(列); 列 = 列尾(列)) 对们.push_back({文本(元素(列头(列), 0)), 整数(元素(列头(列), 1))});
  return 对们;
}

inline std::vector<std::string> 文本们(锦码值 列) {
  std::vector<std::string> 文们;
  for (; 是缀(列); 列 = 列尾(列)) 文们.push_back(文本(列头(列)));
  return 文们;
}

// The integer inside 可有, or nothing for 可无.
inline std::optional<int64_t> 可选整数(锦码值 可选) {
  if (种类(可选) != 构造器类 || 构造序号(可选) != 可有序号) return std::nullopt;
  return 整数(字段(可选, 0));
}

inline bool 是可无(锦码值 值) { return 值.标签 == 可无值().标签 && 值.载荷 == 0; }

// The cell after the first n cells.
inline 锦码值 第N格后(锦码值 列, int n) {
  for (int i = 0; i < n; ++i) 列 = 列尾(列);
  return 列;
}
