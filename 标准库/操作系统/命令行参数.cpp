// 标准库/操作系统/命令行参数: the program name and the argument list.
#include "命令行参数.h"

#include "运行时支持库/服务/进程环境.h"

namespace 标准库::操作系统::命令行参数 {

// The arguments' array form, turned into a list in the same order.
static 锦码值 参数列() { return 锦码_数组形式转列(锦码_获取命令行参数()); }

登记锦码模块(标准库_操作系统_命令行参数_各定义);

}  // namespace 标准库::操作系统::命令行参数
