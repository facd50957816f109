// 标准库/操作系统/环境变量: reading one environment variable.
#include "环境变量.h"

#include "运行时支持库/服务/进程环境.h"

namespace 标准库::操作系统::环境变量 {

登记锦码模块(标准库_操作系统_环境变量_各定义);

}  // namespace 标准库::操作系统::环境变量
