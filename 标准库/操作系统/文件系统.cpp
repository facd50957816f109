// 标准库/操作系统/文件系统: files, folders, path tests, the current folder and
// the search for executables, each forwarding to one runtime service; the
// two whole-file reads raise an exception for a file the heap cannot hold.
#include "文件系统.h"

#include "运行时支持库/服务/堆上读入.h"
#include "运行时支持库/服务/文件系统.h"

namespace 标准库::操作系统::文件系统 {

static 锦码值 读文件夹服务(锦码值 路径) { return 锦码_数组形式转列(锦码_同步列出文件夹(路径)); }

// A file too large for the heap is an exception, so the program decides;
// its text is that of a content past the string limit, with the heap's limit
// and the setting that raises it.
static 锦码成败 读文件做(锦码值 路径) { return 读入结局(锦码_同步读取文件(路径), "字节串长度超过运行时上限"); }
static 锦码成败 读文件字节串做(锦码值 路径) {
  return 读入结局(锦码_同步读取文件字节串(路径), "文件过大，无法读入字节串");
}

登记锦码模块(标准库_操作系统_文件系统_各定义);

}  // namespace 标准库::操作系统::文件系统
