// Helpers shared by the string, stream and transliteration tests.
#pragma once

#include <string>
#include <vector>

#include "测试环境.h"
#include "标准库/语言核心/异常.h"

inline 锦码值 串列(const std::vector<std::string>& 文们) {
  std::vector<锦码值> 值们;
  for (const std::string& 文 : 文们) 值们.push_back(串(文));
  return 锦码_值转列(值们.data(), 值们.size());
}

inline std::vector<std::string> 读串列(锦码值 列) {
  std::vector<std::string> 文们;
  for (; 是缀(列); 列 = 列尾(列)) 文们.push_back(文本(列头(列)));
  return 文们;
}

// The text of an ending: the result string, or "!" + the exception text.
inline std::string 结局文本(const 结局& 局) { return std::string(局.抛出 ? "!" : "").append(文本(局.值)); }
