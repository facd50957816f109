// Bodies and closures the compiler must reject, one per value of 坏例; with
// 坏例 = 0 the same code is well-formed, so each rejection is the check's and
// no other.
#include "锦码.h"

#ifndef 坏例
#define 坏例 0
#endif

static 跳转 成对体(锦码帧<2> 帧) {
#if 坏例 == 4
  锦码体开始(实参名(左), 局部名(和));
#else
  锦码体开始(实参名(左, 右), 局部名(和));
#endif
#if 坏例 == 1
  局部(1) = 实参(左);  // a bare index, past the one local slot
#elif 坏例 == 2
  局部(static_cast<本体局部>(1)) = 实参(左);  // a name forged past the list
#elif 坏例 == 3
  局部(和) = 实参(和);  // a local's name used for an argument
#else
  局部(和) = 实参(左);
#endif
  switch (整数(局部(和))) {
    case 0:
#if 坏例 == 5
      调用(实参(左), 空值());  // a resume point inside a nested switch
#endif
      break;
    default:
      break;
  }
  返回(局部(和));
  锦码体结束;
}

// A closure of one argument and two captures.
static 跳转 加数体(锦码帧<1, 2> 帧) {
#if 坏例 == 9
  锦码体开始(实参名(值), 局部名(), 捕获名(甲));  // fewer captures than the frame declares
#else
  锦码体开始(实参名(值), 局部名(), 捕获名(甲, 乙));
#endif
#if 坏例 == 6
  锦码值 x = 实参(值);  // an initialised C++ local across a call
  调用(捕获(甲), 空值());
  返回(x);
#elif 坏例 == 7
  锦码值 x;  // an uninitialised one, assigned before the call and read after it
  x = 实参(值);
  调用(捕获(甲), 空值());
  返回(x);
#elif 坏例 == 12
  int64_t n;            // a scalar local, assigned before the call and read after it
  n = 整数(实参(值));
  调用(捕获(甲), 空值());
  返回(整数值(n));
#else
  调用(捕获(甲), 空值());
  返回(实参(值));
#endif
  锦码体结束;
}

[[maybe_unused]] static 锦码值 造闭包() {
#if 坏例 == 8
  return 新闭包<成对体>();  // a two-argument body as a closure of one
#elif 坏例 == 10
  return 新闭包<加数体>(整数值(1));  // a capture missing
#else
  return 新闭包<加数体>(整数值(1), 整数值(2));
#endif
}

#if 坏例 == 11
#define 坏帧槽_各定义(项) 项(成对, 定义函数<成对体>) 项(加数, 定义函数<加数体>)  // a definition that captures
#else
#define 坏帧槽_各定义(项) 项(成对, 定义函数<成对体>)
#endif
锦码模块声明("坏帧槽", 坏帧槽_各定义);
登记锦码模块(坏帧槽_各定义);
