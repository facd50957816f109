// 标准库/操作系统: groups the operating-system modules; each entry
// names a sub-module and holds the null value.
#include "聚合.h"

namespace 标准库::操作系统聚合 {

登记锦码聚合(标准库_操作系统_各条目);

}  // namespace 标准库::操作系统聚合
