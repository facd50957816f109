// 标准库/语言核心/内建类型: the names of the built-in types and the unit value.
//
// Holds 整数, 小数, 字符串, 爻 (truth values), 有 (the unit type), 元 (its one
// value), 元组 and 函数. A built-in type's name carries no run-time content:
// every definition is the null value, and so is 元.
#include "内建类型.h"

namespace 标准库::语言核心::内建类型 {

登记锦码模块(标准库_语言核心_内建类型_各定义);

}  // namespace 标准库::语言核心::内建类型
