// 标准库/数学运算: groups the mathematics modules. Each entry names a
// sub-module and holds the null value, except 大小, which shares its name
// with the ordering type and so holds that type's value.
#include "聚合.h"

namespace 标准库::数学运算聚合 {

登记锦码聚合(标准库_数学运算_各条目);

}  // namespace 标准库::数学运算聚合
