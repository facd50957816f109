// 标准库/网络: groups the networking modules; each entry names a
// sub-module and holds the null value.
#include "聚合.h"

namespace 标准库::网络聚合 {

登记锦码聚合(标准库_网络_各条目);

}  // namespace 标准库::网络聚合
