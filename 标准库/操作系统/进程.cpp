// 标准库/操作系统/进程: ending the process with a status.
#include "进程.h"

#include "运行时支持库/服务/进程环境.h"

namespace 标准库::操作系统::进程 {

登记锦码模块(标准库_操作系统_进程_各定义);

}  // namespace 标准库::操作系统::进程
