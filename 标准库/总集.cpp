// 标准库/总集: the whole library in one module: an entry per group module
// (null), then every entry of 标准库/锦码标准内核, the string operations and
// the file system, each re-exported under its own name.
#include "总集.h"

namespace 标准库::总集 {

登记锦码聚合(标准库_总集_各条目);

}  // namespace 标准库::总集
