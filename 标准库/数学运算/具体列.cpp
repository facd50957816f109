// 标准库/数学运算/具体列: sums of integer and decimal lists, folded from the
// left as 从左折叠 with 加 from 0 would.
#include "具体列.h"

#include "运行时支持库/服务/列.h"

namespace 标准库::数学运算::具体列 {

登记锦码模块(标准库_数学运算_具体列_各定义);

}  // namespace 标准库::数学运算::具体列
