// 标准库/数学运算/数组转换: lists, array forms and pairs.
//
// The array form is the core's: a two-slot mixed array holding the element
// array and the count. A pair and a two-slot mixed array have the same
// shape, so both directions between them make a fresh copy of the two slots.
#include "数组转换.h"

#include "运行时支持库/服务/列.h"

namespace 标准库::数学运算::数组转换 {

登记锦码模块(标准库_数学运算_数组转换_各定义);

}  // namespace 标准库::数学运算::数组转换
