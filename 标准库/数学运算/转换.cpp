// 标准库/数学运算/转换: between integers and decimals.
#include "转换.h"

#include "运行时支持库/服务/数值.h"

namespace 标准库::数学运算::转换 {

登记锦码模块(标准库_数学运算_转换_各定义);

}  // namespace 标准库::数学运算::转换
