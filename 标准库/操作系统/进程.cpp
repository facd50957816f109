// 标准库/操作系统/进程: ending the process with a status.
#include "进程.h"

#include "运行时支持库/服务/进程环境.h"

namespace 标准库::操作系统::进程 {

static const 锦码定义 定义表[] = {
    定义服务<&锦码_退出进程>("退出", &退出),
};
登记锦码模块("标准库/操作系统/进程", 定义表);

}  // namespace 标准库::操作系统::进程
