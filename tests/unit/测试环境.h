// Shared set-up of the in-process tests: the runtime is started once per
// test process with the library modules initialised, as a program would be.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "锦码.h"

// The text of a string value.
inline std::string 文本(锦码值 s) { return std::string(串字节(s), 串长(s)); }

// f(a1)...(an) on the managed stack.
inline 锦码值 应用(锦码值 f, std::initializer_list<锦码值> 实参值) { return 锦码_调用闭包(f, 实参值); }
