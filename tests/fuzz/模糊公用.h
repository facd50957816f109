// Shared by the fuzz harnesses: the runtime and the library come up once, as
// in the unit tests, and a broken expectation aborts, which libFuzzer reports
// with the input that broke it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "调用辅助.h"
#include "运行时支持库/核心/启动.h"
#include "运行时支持库/核心/模块.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static char 程序名[] = "锦码模糊测试";
  static char* 实参[] = {程序名, nullptr};
  锦码_初始化运行时(1, 实参);
  锦码_运行程序入口(false);
  return 0;
}

#define 必须(条件)                                                                    \
  do {                                                                                \
    if (!(条件)) {                                                                    \
      fprintf(stderr, "expectation failed: %s (%s:%d)\n", #条件, __FILE__, __LINE__); \
      abort();                                                                        \
    }                                                                                 \
  } while (0)

// Runtime services never collect, so a harness that calls only services would
// fill the heap: it collects every so many inputs, between calls.
inline void 时而回收() {
  static unsigned 次数;
  if (++次数 % 512 == 0) 锦码_强制垃圾回收();
}

inline std::string_view 字节视图(锦码值 串值) { return {串字节(串值), 串长(串值)}; }
inline 锦码值 输入串(const uint8_t* 数据, size_t 长度) { return 新堆串(reinterpret_cast<const char*>(数据), 长度); }
