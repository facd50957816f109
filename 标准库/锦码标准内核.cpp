// 标准库/锦码标准内核: what every 锦码 program may use without naming a
// module; 锦码标准内核.h lists its entries.
#include "锦码标准内核.h"

namespace 标准库::锦码标准内核 {

struct 本聚合 {};

static const 锦码定义 定义表[] = {锦码标准内核条目(本聚合)};
登记锦码模块("标准库/锦码标准内核", 定义表);

}  // namespace 标准库::锦码标准内核
