// 标准库/控制/惰性求值: running a thunk.
#include "惰性求值.h"

namespace 标准库::控制::惰性求值 {

// 行 f = f(元): the unit value is the null value.
锦码体(行体, 实参名(延后计算), 局部名())
  尾调用(实参(延后计算), 空值());
锦码体结束

登记锦码模块(标准库_控制_惰性求值_各定义);

}  // namespace 标准库::控制::惰性求值
