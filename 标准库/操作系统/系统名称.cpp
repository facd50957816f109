// 标准库/操作系统/系统名称: which operating system the runtime was built for.
#include "系统名称.h"

#include "运行时支持库/服务/进程环境.h"

namespace 标准库::操作系统::系统名称 {

登记锦码模块(标准库_操作系统_系统名称_各定义);

}  // namespace 标准库::操作系统::系统名称
