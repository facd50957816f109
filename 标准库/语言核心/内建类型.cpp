// 标准库/语言核心/内建类型: the names of the built-in types and the unit value.
//
// Holds 整数, 小数, 字符串, 爻 (truth values), 有 (the unit type), 元 (its one
// value), 元组 and 函数. A built-in type's name carries no run-time content:
// every definition is the null value, and so is 元.
#include "内建类型.h"

namespace 标准库::语言核心::内建类型 {

static const 锦码定义 定义表[] = {
    定义常量("整数", &整数, 空值()), 定义常量("小数", &小数, 空值()), 定义常量("字符串", &字符串, 空值()),
    定义常量("爻", &爻, 空值()),     定义常量("有", &有, 空值()),     定义常量("元", &元, 空值()),
    定义常量("元组", &元组, 空值()), 定义常量("函数", &函数, 空值()),
};
登记锦码模块("标准库/语言核心/内建类型", 定义表);

}  // namespace 标准库::语言核心::内建类型
