// Calling library definitions from C++ outside any body, for the unit tests
// and the fuzz harnesses: strings in and out, plain calls and calls under
// 尝试运行. Free of any test framework.
#pragma once

#include <string>

#include "锦码.h"
#include "标准库/语言核心/异常.h"

// The text of a string value, and a heap string holding a text.
inline std::string 文本(锦码值 s) { return std::string(串字节(s), 串长(s)); }
inline 锦码值 串(const std::string& 文) { return 新堆串(文.data(), 文.size()); }

// f(a1)...(an) on the managed stack. f is taken by reference and read only
// once the arguments are evaluated: an argument may itself be a call that
// collects and moves the closure a module slot holds.
inline 锦码值 应用(const 锦码值& f, std::initializer_list<锦码值> 实参值) { return 锦码_调用闭包(f, 实参值); }

// How a call ended: its result, or the value of the exception it raised.
struct 结局 {
  bool 抛出;
  锦码值 值;
};

namespace 测试环境 {
锦码体(应用体, 实参名(无), 局部名(), 捕获名(函数与实参))
  尾调用(锦码_依次应用闭包(), 捕获(函数与实参));
锦码体结束
// The handler wraps the exception value in a one-element tuple, which no
// tested operation returns.
锦码体(包装异常体, 实参名(异常值), 局部名())
  返回(新元组({实参(异常值)}));
锦码体结束
}  // namespace 测试环境

// f(a1)...(an) under 尝试运行. Read the result before the next call: a
// collection may move it.
inline 结局 尝试应用(const 锦码值& f, std::initializer_list<锦码值> 实参值) {
  锦码值 主体 = 新闭包<测试环境::应用体>(锦码_应用元组(f, 实参值));
  锦码值 r = 应用(标准库::语言核心::异常::尝试运行, {主体, 新闭包<测试环境::包装异常体>()});
  if (种类(r) == 元组类 && 元素数(r) == 1) return {true, 元素(r, 0)};
  return {false, r};
}
