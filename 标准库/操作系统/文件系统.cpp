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
锦码体(读文件体, 实参名(路径), 局部名())
  {
    锦码值 文本 = 锦码_同步读取文件(实参(路径));
    if (种类(文本) == 空值类) 抛出事故(锦码_主堆放不下消息("字节串长度超过运行时上限"));
    返回(文本);
  }
锦码体结束

锦码体(读文件字节串体, 实参名(路径), 局部名())
  {
    锦码值 数据 = 锦码_同步读取文件字节串(实参(路径));
    if (种类(数据) == 空值类) 抛出事故(锦码_主堆放不下消息("文件过大，无法读入字节串"));
    返回(数据);
  }
锦码体结束

登记锦码模块(标准库_操作系统_文件系统_各定义);

}  // namespace 标准库::操作系统::文件系统
