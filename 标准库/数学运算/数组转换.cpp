// 标准库/数学运算/数组转换: lists, array forms and pairs.
//
// The array form is the core's: a two-slot mixed array holding the element
// array and the count. A pair and a two-slot mixed array have the same
// shape, so both directions between them make a fresh copy of the two slots.
#include "数组转换.h"

#include "运行时支持库/服务/列.h"

namespace 标准库::数学运算::数组转换 {

static const 锦码定义 定义表[] = {
    定义服务<&锦码_列转数组形式>("多态列转数组", &多态列转数组),
    定义服务<&锦码_数组形式转多态列>("数组转多态列", &数组转多态列),
    定义服务<&锦码_复制二槽>("对子转数组", &对子转数组),
    定义服务<&锦码_复制二槽>("数组转对子", &数组转对子),
};
登记锦码模块("标准库/数学运算/数组转换", 定义表);

}  // namespace 标准库::数学运算::数组转换
