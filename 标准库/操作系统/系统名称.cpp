// 标准库/操作系统/系统名称: which operating system the runtime was built for.
#include "系统名称.h"

#include "运行时支持库/服务/进程环境.h"

namespace 标准库::操作系统::系统名称 {

static const 锦码定义 定义表[] = {
    定义服务<&锦码_运行于Windows>("当前系统是微软Windows", &当前系统是微软Windows),
    定义服务<&锦码_运行于MacOS>("当前系统是苹果MacOS", &当前系统是苹果MacOS),
    定义服务<&锦码_运行于Linux>("当前系统是Linux", &当前系统是Linux),
};
登记锦码模块("标准库/操作系统/系统名称", 定义表);

}  // namespace 标准库::操作系统::系统名称
