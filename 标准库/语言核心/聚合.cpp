// 标准库/语言核心: groups the language-core modules. Each entry names a
// sub-module and holds the null value.
#include "聚合.h"

namespace 标准库::语言核心聚合 {

登记锦码聚合(标准库_语言核心_各条目);

}  // namespace 标准库::语言核心聚合
