// The current exception handler, the continuation table and the outermost
// handler.
//
// Raising an exception is calling the closure in 当前异常处理器. Handlers
// leave through an escape: a frame registered under a continuation number
// is made to return a value at once, abandoning the frames above it.
#include "异常.h"

#include <cstdio>
#include <cstdlib>

#include "中止.h"
#include "堆.h"
#include "调用协议.h"
#include "锦码值.h"

锦码值 当前异常处理器;

static 锦码值* 续延异常表;
static int64_t 续延异常表容量;
static int64_t 上个续延异常编号;

锦码值 锦码_获取当前异常处理器() { return 当前异常处理器; }

锦码值 锦码_设置当前异常处理器(锦码值 处理器) {
  当前异常处理器 = 处理器;
  return 空值();
}

锦码值 锦码_获取下个续延异常编号() {
  int64_t 编号 = 上个续延异常编号 + 1;
  if (编号 >= 续延异常表容量) {
    int64_t 新容量 = 续延异常表容量 == 0 ? 16 : 续延异常表容量 * 2;
    void* 新表 = 新容量 > 0 && static_cast<uint64_t>(新容量) <= SIZE_MAX / 槽字节
                     ? realloc(续延异常表, static_cast<size_t>(新容量) * 槽字节)
                     : nullptr;
    if (!新表) 报错并中止("续延异常表无法扩展");
    续延异常表 = static_cast<锦码值*>(新表);
    续延异常表容量 = 新容量;
  }
  上个续延异常编号 = 编号;
  return 整数值(编号);
}

int64_t 锦码_续延异常表大小() { return 续延异常表容量; }

锦码值 锦码_设置续延异常处理器(锦码值 编号, 锦码值 帧) {
  续延异常表[整数(编号)] = 帧;
  return 空值();
}

锦码值 锦码_获取续延异常处理器(锦码值 编号) { return 续延异常表[整数(编号)]; }

锦码值 锦码_登记续延帧(锦码值 帧) {
  锦码值 编号 = 锦码_获取下个续延异常编号();
  锦码_设置续延异常处理器(编号, 帧);
  return 编号;
}

跳转 锦码_逃逸到帧(锦码值 编号, 锦码值 值, 函数体 目标体) {
  锦码值* 目标 = 槽址(锦码_获取续延异常处理器(编号));
  目标[结果槽] = 值;
  目标[序数槽] = 整数值(逃逸返回序数);
  return {目标体, 目标};
}

// The outermost handler: reports the exception and ends the process.
static 跳转 全局异常处理器(锦码值* 帧) {
  锦码值 异常值 = 帧[实参槽];
  fputs("未捕捉的锦码异常：\n", stderr);
  fputs("尝试打印异常值（打印过程也可能失败）：\n", stderr);
  fflush(stderr);
  if (是字节串(异常值))
    写出串(异常值, stderr);  // whole: a zero byte in a captured output must not hide the rest
  else
    打印锦码值(异常值, 0);  // only texts are raised by the library; show anything else faithfully
  fputc('\n', stderr);
  exit(1);
}

void 锦码_安装全局异常处理器() {
  锦码值* 记录 = 分配槽位(1);
  *记录 = 函数指针(&全局异常处理器);
  当前异常处理器 = 元组引用(记录, 1);
  锦码_登记垃圾回收根(静态对象指针(&当前异常处理器));
}
