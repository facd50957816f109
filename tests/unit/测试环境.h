// Shared set-up of the in-process tests: the runtime is started once per
// test process with the library modules initialised, as a program would be.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "锦码.h"
#include "标准库/语言核心/异常.h"

// Built with the address sanitizer, whose allocator reports a refused
// allocation itself and dies when its own mappings are refused: the tests of
// how the runtime meets a failing allocator run in the other builds.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool 有地址检查器 = true;
#elif defined(__has_feature)
inline constexpr bool 有地址检查器 = __has_feature(address_sanitizer);
#else
inline constexpr bool 有地址检查器 = false;
#endif

// The text of a string value, and a heap string holding a text.
inline std::string 文本(锦码值 s) { return std::string(串字节(s), 串长(s)); }
inline 锦码值 串(const std::string& 文) { return 新堆串(文.data(), 文.size()); }

// f(a1)...(an) on the managed stack. f is taken by reference and read only
// once the arguments are evaluated: an argument may itself be a call that
// collects and moves the closure a module slot holds.
inline 锦码值 应用(const 锦码值& f, std::initializer_list<锦码值> 实参值) { return 锦码_调用闭包(f, 实参值); }

// Collector roots for the values a test keeps across calls: a collection
// moves heap objects and leaves C++ copies stale.
inline 锦码值& 测试根(int 序) {
  static 锦码值 槽[8];
  static const bool 已登记 = [] {
    for (锦码值& 一个 : 槽) 锦码_登记垃圾回收根(静态对象指针(&一个));
    return true;
  }();
  (void)已登记;
  return 槽[序];
}

namespace 测试环境 {
inline 跳转 恒等体(锦码帧<1> 帧) {
  锦码体开始(实参名(参0), 局部名());
  返回(实参(参0));
  锦码体结束;
}
}  // namespace 测试环境


// How a call ended: its result, or the value of the exception it raised.
struct 结局 {
  bool 抛出;
  锦码值 值;
};

namespace 测试环境 {
inline 跳转 应用体(锦码帧<1> 帧) {
  锦码体开始(实参名(参0), 局部名(), 捕获名(捕1));
  尾调用(锦码_依次应用闭包(), 捕获(捕1));
  锦码体结束;
}
// The handler wraps the exception value in a one-element tuple, which no
// tested operation returns.
inline 跳转 包装异常体(锦码帧<1> 帧) {
  锦码体开始(实参名(参0), 局部名());
  返回(新元组({实参(参0)}));
  锦码体结束;
}
}  // namespace 测试环境

// f(a1)...(an) under 尝试运行. Read the result before the next call: a
// collection may move it.
inline 结局 尝试应用(const 锦码值& f, std::initializer_list<锦码值> 实参值) {
  锦码值 主体 = 新闭包(锦码入口<测试环境::应用体>, {锦码_应用元组(f, 实参值)});
  锦码值 r = 应用(标准库::语言核心::异常::尝试运行, {主体, 新闭包(锦码入口<测试环境::包装异常体>)});
  if (种类(r) == 元组类 && 元素数(r) == 1) return {true, 元素(r, 0)};
  return {false, r};
}
