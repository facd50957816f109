// 标准库/数学运算/大小: the ordering type and its three constructors.
#include "大小.h"

namespace 标准库::数学运算::大小 {

登记锦码模块(标准库_数学运算_大小_各定义);

}  // namespace 标准库::数学运算::大小
