// 标准库/控制: groups the control modules; each entry names a
// sub-module and holds the null value.
#include "聚合.h"

namespace 标准库::控制聚合 {

登记锦码聚合(标准库_控制_各条目);

}  // namespace 标准库::控制聚合
