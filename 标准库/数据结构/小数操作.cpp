// 标准库/数据结构/小数操作: decimal arithmetic and text forms.
#include "小数操作.h"

#include "运行时支持库/服务/数值.h"

namespace 标准库::数据结构::小数操作 {

登记锦码模块(标准库_数据结构_小数操作_各定义);

}  // namespace 标准库::数据结构::小数操作
