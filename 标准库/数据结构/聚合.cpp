// 标准库/数据结构: groups the data-structure modules: an entry per
// sub-module (null, except 字节串, which holds its type's value), then the
// list, optional-value and dictionary types and constructors and the two list
// walks, re-exported. Type descriptors and constructor functions are fresh
// closures of this module; the rest copy their source slots.
#include "聚合.h"

namespace 标准库::数据结构聚合 {

登记锦码聚合(标准库_数据结构_各条目);

}  // namespace 标准库::数据结构聚合
