// 标准库/数据结构/特殊字符: the control texts scanners and printers need.
#include "特殊字符.h"

#include "运行时支持库/服务/字符串.h"

namespace 标准库::数据结构::特殊字符 {

// Evaluated definitions: each body runs once, with the null value.
锦码体(回车体, 实参名(空参), 局部名())
  返回(锦码_字节转字符串(整数值(13)));
锦码体结束

锦码体(回车换行体, 实参名(空参), 局部名())
  返回(锦码_字符串拼接(回车, 新行));
锦码体结束

登记锦码模块(标准库_数据结构_特殊字符_各定义);

}  // namespace 标准库::数据结构::特殊字符
