// 标准库/操作系统/文件系统: files, folders, path tests, the current folder and
// the search for executables, each forwarding to one runtime service.
#include "文件系统.h"

#include "运行时支持库/服务/文件系统.h"

namespace 标准库::操作系统::文件系统 {

static 锦码值 读文件夹服务(锦码值 路径) { return 锦码_数组形式转列(锦码_同步列出文件夹(路径)); }

登记锦码模块(标准库_操作系统_文件系统_各定义);

}  // namespace 标准库::操作系统::文件系统
