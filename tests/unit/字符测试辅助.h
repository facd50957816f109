// Helpers shared by the string, stream and transliteration tests.
#pragma once

#include <string>
#include <vector>

#include "测试环境.h"
#include "标准库/语言核心/异常.h"

inline 锦码值 串(const std::string& 文) { return 新堆串(文.data(), 文.size()); }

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

// Collector roots for the values a test keeps across calls (a collection
// moves heap objects and leaves C++ copies stale).
inline 锦码值& 根槽(int 序) {
  static 锦码值 槽[4];
  static const bool 已登记 = [] {
    for (锦码值& 一个 : 槽) 锦码_登记垃圾回收根(静态对象指针(&一个));
    return true;
  }();
  (void)已登记;
  return 槽[序];
}

// How a call ended: its result, or the value of the exception it raised.
struct 结局 {
  bool 抛出;
  锦码值 值;
};

namespace 字符测试 {
inline 锦码体(应用体, 1, 0) { 尾调用(锦码_依次应用闭包(), 捕获(1)); } 锦码体结束
// The handler wraps the exception value in a one-element tuple, which no
// string operation returns.
inline 锦码体(包装异常体, 1, 0) { 返回(新元组({实参(0)})); } 锦码体结束
}  // namespace 字符测试

// f(a1)...(an) under 尝试运行. Read the result before the next call: a
// collection may move it.
inline 结局 尝试应用(锦码值 f, std::initializer_list<锦码值> 实参值) {
  锦码值 主体 = 新闭包(&字符测试::应用体, {锦码_应用元组(f, 实参值)});
  锦码值 r = 应用(标准库::语言核心::异常::尝试运行, {主体, 新闭包(&字符测试::包装异常体)});
  if (种类(r) == 元组类 && 元素数(r) == 1) return {true, 元素(r, 0)};
  return {false, r};
}

// The text of an ending: the result string, or "!" + the exception text.
inline std::string 结局文本(const 结局& 局) { return 局.抛出 ? "!" + 文本(局.值) : 文本(局.值); }
