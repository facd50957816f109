// 标准库/输入输出: groups the console module; its entry names the
// sub-module and holds the null value.
#include "聚合.h"

namespace 标准库::输入输出聚合 {

登记锦码聚合(标准库_输入输出_各条目);

}  // namespace 标准库::输入输出聚合
