// 标准库/语言核心/引用: references and arrays.
#include "引用.h"

#include "运行时支持库/服务/引用.h"

namespace 标准库::语言核心::引用 {

// The library takes the reference or array first; the write services take
// the value first.
static 锦码值 写引用服务(锦码值 引用, 锦码值 值) { return 锦码_写入引用(值, 引用); }
static 锦码值 写数组服务(锦码值 数组, 锦码值 序数, 锦码值 值) { return 锦码_写入引用数组(值, 序数, 数组); }

登记锦码模块(标准库_语言核心_引用_各定义);

}  // namespace 标准库::语言核心::引用
