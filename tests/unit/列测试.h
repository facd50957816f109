// Shared set-up of the list tests: lists of integers in and out, caller
// functions that record how they are called, and running an operation
// under 尝试运行 to see the exception it raises.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "标准库/语言核心/异常.h"
#include "测试环境.h"

using 整数组 = std::vector<int64_t>;

inline 锦码值 整数列(const 整数组& 数) {
  std::vector<锦码值> 值们;
  for (int64_t n : 数) 值们.push_back(整数值(n));
  return 锦码_值转列(值们.data(), 值们.size());
}

inline 整数组 整数们(锦码值 列) {
  整数组 数;
  for (; 是缀(列); 列 = 列尾(列)) 数.push_back(整数(列头(列)));
  return 数;
}

inline std::vector<整数组> 整数列们(锦码值 列们) {
  std::vector<整数组> 结果;
  for (; 是缀(列们); 列们 = 列尾(列们)) 结果.push_back(整数们(列头(列们)));
  return 结果;
}

// Values kept across calls (a collection moves what C++ copies point at).

// ---------------------------------------------------------------------------
// Caller functions; the recording ones append their integer arguments to
// 调用记录, one entry per call.
// ---------------------------------------------------------------------------
inline std::vector<整数组> 调用记录;

锦码体(整数相等体, 实参名(甲, 乙), 局部名())
  返回(爻值(整数(实参(甲)) == 整数(实参(乙))));
锦码体结束

锦码体(记录相等体, 实参名(甲, 乙), 局部名())
  调用记录.push_back({整数(实参(甲)), 整数(实参(乙))});
  返回(爻值(整数(实参(甲)) == 整数(实参(乙))));
锦码体结束

锦码体(记录加一体, 实参名(数), 局部名())
  调用记录.push_back({整数(实参(数))});
  返回(整数值(整数(实参(数)) + 1));
锦码体结束

锦码体(记录是偶数体, 实参名(数), 局部名())
  调用记录.push_back({整数(实参(数))});
  返回(爻值(整数(实参(数)) % 2 == 0));
锦码体结束

// combine(x, acc) = acc * 10 + x
锦码体(记录拼数字体, 实参名(数字, 累积), 局部名())
  调用记录.push_back({整数(实参(数字)), 整数(实参(累积))});
  返回(整数值(整数(实参(累积)) * 10 + 整数(实参(数字))));
锦码体结束

inline 锦码值 整数相等() { return 新函数<整数相等体>(); }
inline 锦码值 记录相等() { return 新函数<记录相等体>(); }
inline 锦码值 记录加一() { return 新函数<记录加一体>(); }
inline 锦码值 记录是偶数() { return 新函数<记录是偶数体>(); }
inline 锦码值 记录拼数字() { return 新函数<记录拼数字体>(); }

// ---------------------------------------------------------------------------
// Exceptions
// ---------------------------------------------------------------------------
inline std::optional<std::string> 最近异常;

// f(a1)...(an) under 尝试运行: its result, or null with the exception's
// text in 最近异常.
inline 锦码值 尝试并记下(锦码值 f, std::initializer_list<锦码值> 实参值) {
  结局 局 = 尝试应用(f, 实参值);
  最近异常.reset();
  if (局.抛出) 最近异常 = 文本(局.值);
  return 局.抛出 ? 空值() : 局.值;
}

// The expected outcome of an operation that gives a list of integers or
// raises: an empty 异常 means the list.
struct 整数列或异常 {
  整数组 列;
  std::string 异常;
};

inline void 检查结果(锦码值 结果, const 整数列或异常& 期望) {
  if (期望.异常.empty()) {
    EXPECT_FALSE(最近异常.has_value()) << *最近异常;
    if (!最近异常) {
      EXPECT_EQ(整数们(结果), 期望.列);
    }
  } else {
    EXPECT_EQ(最近异常.value_or("（无异常）"), 期望.异常);
  }
}
