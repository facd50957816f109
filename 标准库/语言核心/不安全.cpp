// 标准库/语言核心/不安全: a value used at another type, unchanged.
#include "不安全.h"

#include "运行时支持库/服务/引用.h"

namespace 标准库::语言核心::不安全 {

登记锦码模块(标准库_语言核心_不安全_各定义);

}  // namespace 标准库::语言核心::不安全
