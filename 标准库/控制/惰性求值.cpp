// 标准库/控制/惰性求值: running a thunk.
#include "惰性求值.h"

namespace 标准库::控制::惰性求值 {

锦码值 行;

// 行 f = f(元): the unit value is the null value.
static 锦码体(行体, 1, 0) {
  尾调用(实参(0), 空值());
} 锦码体结束

static const 锦码定义 定义表[] = {
    定义函数("行", &行, &行体),
};
登记锦码模块("标准库/控制/惰性求值", 定义表);

}  // namespace 标准库::控制::惰性求值
