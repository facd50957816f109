// 标准库/操作系统: groups the operating-system modules; each entry
// names a sub-module and holds the null value.
#include "锦码.h"

namespace 标准库::操作系统聚合 {

struct 本聚合 {};

static const 锦码定义 定义表[] = {
    子模块<本聚合, "环境变量">(),
    子模块<本聚合, "系统名称">(),
    子模块<本聚合, "进程">(),
    子模块<本聚合, "时间">(),
    子模块<本聚合, "命令行参数">(),
    子模块<本聚合, "子进程">(),
    子模块<本聚合, "文件系统">(),
    子模块<本聚合, "路径">(),
};
登记锦码模块("标准库/操作系统", 定义表);

}  // namespace 标准库::操作系统聚合
