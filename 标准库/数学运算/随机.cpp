// 标准库/数学运算/随机: random integers and decimals.
#include "随机.h"

#include "运行时支持库/服务/时间随机.h"

namespace 标准库::数学运算::随机 {

登记锦码模块(标准库_数学运算_随机_各定义);

}  // namespace 标准库::数学运算::随机
