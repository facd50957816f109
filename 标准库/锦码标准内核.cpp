// 标准库/锦码标准内核: what every 锦码 program may use without naming a
// module; 锦码标准内核.h lists its entries.
#include "锦码标准内核.h"

namespace 标准库::锦码标准内核 {

登记锦码聚合(标准库_锦码标准内核_各条目);

}  // namespace 标准库::锦码标准内核
