// 标准库/操作系统/子进程: running outside programs.
//
// The four ways of running forward to one runtime service each, with the
// argument list turned into the array form natively; an output the heap
// cannot hold is an exception. The two checked runs echo the command,
// capture its output and raise a ready-made report when it fails.
#include "子进程.h"

#include <cstdio>

#include "运行时支持库/服务/堆上读入.h"
#include "运行时支持库/服务/子进程.h"
#include "运行时支持库/服务/控制台.h"
#include "运行时支持库/服务/字符串.h"

namespace 标准库::操作系统::子进程 {

static 锦码值 获取输出服务(锦码值 命令, 锦码值 参数) {
  return 锦码_同步运行子进程并获取输出(命令, 锦码_列转数组形式(参数));
}
// An output too large for the heap is an exception, so the program decides;
// its text is that of an output past the string limit, with the heap's
// limit and the setting that raises it.
static constexpr char 放不下时开头[] = "字节串长度超过运行时上限";
static bool 放不下(锦码值 输出) { return 种类(输出) == 空值类; }
static 锦码值 放不下消息() { return 锦码_主堆放不下消息(放不下时开头); }
static 锦码值 运行服务(锦码值 命令, 锦码值 参数) { return 锦码_同步运行子进程(命令, 锦码_列转数组形式(参数)); }
static 锦码值 运行并传递输出服务(锦码值 命令, 锦码值 参数) {
  return 锦码_同步运行子进程并传递输出(命令, 锦码_列转数组形式(参数));
}
static 锦码值 运行并继承标准流服务(锦码值 命令, 锦码值 参数) {
  return 锦码_同步运行子进程并继承标准流(命令, 锦码_列转数组形式(参数));
}

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------
// One line on standard error: every piece whole, zero bytes included.
static void 标准错误打印各段(std::initializer_list<锦码值> 段们) {
  for (锦码值 段 : 段们) 写出串(段, stderr);
  fputc('\n', stderr);
  fflush(stderr);
}

static 锦码值 错误文字(锦码值 标题, 锦码值 命令, 锦码值 参数文字, 锦码值 标准输出, 锦码值 标准错误) {
  return 锦码_拼接各串(
      {标题, 命令, 静态串(" "), 参数文字, 静态串("\n标准输出："), 标准输出, 静态串("\n错误输出："), 标准错误});
}

// ---------------------------------------------------------------------------
// Checked runs
// ---------------------------------------------------------------------------
static 锦码成败 获取输出做(锦码值 命令, 锦码值 参数) { return 读入结局(获取输出服务(命令, 参数), 放不下时开头); }

// The output triple is (succeeded, standard output, standard error).
锦码体(成功运行并打印结果体, 实参名(命令, 参数), 局部名(参数文字, 输出))
  局部(参数文字) = 锦码_以分隔符拼接(静态串(" "), 实参(参数));
  标准错误打印各段({实参(命令), 静态串(" "), 局部(参数文字), 静态串("  ")});
  局部(输出) = 获取输出服务(实参(命令), 实参(参数));
  if (放不下(局部(输出))) 抛出事故(放不下消息());
  标准错误打印各段({静态串("标准输出："), 元素(局部(输出), 1)});
  标准错误打印各段({静态串("错误输出："), 元素(局部(输出), 2)});
  if (真(元素(局部(输出), 0))) 返回(无标签爻值(true));
  抛出事故(错误文字(静态串("命令执行失败"), 实参(命令), 局部(参数文字), 元素(局部(输出), 1), 元素(局部(输出), 2)));
锦码体结束

锦码体(成功运行体, 实参名(命令, 参数), 局部名(参数文字, 输出))
  局部(参数文字) = 锦码_以分隔符拼接(静态串(" "), 实参(参数));
  局部(输出) = 获取输出服务(实参(命令), 实参(参数));
  if (放不下(局部(输出))) 抛出事故(放不下消息());
  if (真(元素(局部(输出), 0))) 返回(无标签爻值(true));
  抛出事故(错误文字(静态串("命令执行失败：\n"), 实参(命令), 局部(参数文字), 元素(局部(输出), 1), 元素(局部(输出), 2)));
锦码体结束

登记锦码模块(标准库_操作系统_子进程_各定义);

}  // namespace 标准库::操作系统::子进程
