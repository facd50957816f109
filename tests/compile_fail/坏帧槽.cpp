// Bodies the compiler must reject, one per value of 坏例; with 坏例 = 0 the
// same body is well-formed, so each rejection is the check's and no other.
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

#define 坏帧槽_各定义(项) 项(成对, 定义函数<成对体>)
锦码模块声明("坏帧槽", 坏帧槽_各定义);
登记锦码模块(坏帧槽_各定义);
