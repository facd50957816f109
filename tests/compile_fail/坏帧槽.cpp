// Bodies and closures the compiler must reject, one per value of 坏例; with
// 坏例 = 0 the same code is well-formed, so each rejection is the check's and
// no other.
#include "锦码.h"

#ifndef 坏例
#define 坏例 0
#endif

#if 坏例 == 4
static 跳转 成对体(锦码帧<1> 帧);  // declared with another arity than its names give
#endif

锦码体(成对体, 实参名(左, 右), 局部名(和))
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
#if 坏例 == 13
  帧[返回序数槽] = 整数值(0);  // a raw write into the frame's header
#endif
  返回(局部(和));
锦码体结束

// A closure of one argument and two captures.
锦码体(加数体, 实参名(值), 局部名(), 捕获名(甲, 乙))
#if 坏例 == 6
  锦码值 x = 实参(值);  // an initialised C++ local across a call
  调用(捕获(甲), 空值());
  返回(x);
#elif 坏例 == 7
  // An uninitialised one, assigned before the call and read after it.
  锦码值 x;
  x = 实参(值);
  调用(捕获(甲), 空值());
  返回(x);
#elif 坏例 == 12
  // A scalar local, assigned before the call and read after it.
  int64_t n;
  n = 整数(实参(值));
  调用(捕获(甲), 空值());
  返回(整数值(n));
#elif 坏例 == 16
  调用体(成对体, 实参(值));  // a body called by name with too few arguments
  返回(结果());
#else
  调用体(成对体, 实参(值), 捕获(乙));
  返回(结果());
#endif
锦码体结束

// A function of the frame written by hand, to hold a value before the
// dispatch: the frame gives it no slot.
#if 坏例 == 9
[[maybe_unused]] static 跳转 手写体(锦码帧<1> 帧) {
  锦码值 先读 = 帧[实参槽];
  return 锦码_返回(帧.槽, 先读);
}
#endif

[[maybe_unused]] static 锦码值 造闭包() {
#if 坏例 == 8
  return 新闭包<成对体>();  // a two-argument body as a closure of one
#elif 坏例 == 10
  return 新闭包<加数体>(整数值(1));  // a capture missing
#elif 坏例 == 14
  return 锦码_新闭包(锦码_进入<成对体>);  // the runtime's raw maker
#elif 坏例 == 15
  constexpr 函数体 入口 = 锦码_进入<加数体>;
  return 锦码_闭包制造::造<入口>(整数值(1));  // the makers' own, a capture missing
#else
  return 新闭包<加数体>(整数值(1), 整数值(2));
#endif
}

static 锦码值 原样服务(锦码值 值) { return 值; }
#if 坏例 == 18
// A row of code made by hand: the entry of a two-argument body as a function
// of one.
constexpr 锦码定义 原始行(const char* 名字, 锦码值* 槽) { return {名字, 槽, 定义做法::函数, 锦码_进入<成对体>}; }
#endif
#if 坏例 == 11
#define 坏帧槽_各定义(项) 项(成对, 定义函数<成对体>) 项(加数, 定义函数<加数体>)  // a definition that captures
#elif 坏例 == 18
#define 坏帧槽_各定义(项) 项(成对, 定义函数<成对体>) 项(原样, 原始行)
#elif 坏例 == 17
#define 坏帧槽_各定义(项) 项(成对, 定义函数<成对体>) 项(原样, 定义成败<&原样服务>)  // a service that cannot fail
#else
#define 坏帧槽_各定义(项) 项(成对, 定义函数<成对体>) 项(原样, 定义服务<&原样服务>)
#endif
锦码模块声明("坏帧槽", 坏帧槽_各定义);
登记锦码模块(坏帧槽_各定义);
