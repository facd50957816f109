// 标准库/语言核心/异常: raising and handling exceptions.
//
// 内建尝试运行 registers its own frame under a new continuation number and
// installs a handler closure that knows that number. A raise during the body
// calls the handler, which restores the previous handler, runs the caller's
// handler function and escapes back to the 内建尝试运行 frame with its result.
#include "异常.h"

#include "运行时支持库/核心/异常.h"

namespace 标准库::语言核心::异常 {

锦码体(抛出异常体, 实参名(异常值), 局部名())
  尾调用(当前异常处理器, 实参(异常值));
锦码体结束

锦码体(发生事故体, 实参名(异常值), 局部名())
  尾调用(抛出异常, 实参(异常值));
锦码体结束

static 跳转 内建尝试运行体(锦码帧<1> 帧);

// The handler installed for the body's extent, capturing the handler it
// replaced, the continuation number and the (body, handler) pair.
锦码体(尝试处理器体, 实参名(异常值), 局部名(), 捕获名(先前处理器, 续延编号, 主体与处理))
  当前异常处理器 = 捕获(先前处理器);
  调用(元素(捕获(主体与处理), 1), 实参(异常值));
  逃逸到续延(内建尝试运行体, 捕获(续延编号), 结果());
锦码体结束

锦码体(内建尝试运行体, 实参名(主体与处理), 局部名(续延编号, 先前处理器))
  局部(续延编号) = 本帧登记续延();
  局部(先前处理器) = 当前异常处理器;
  当前异常处理器 = 新闭包<尝试处理器体>(局部(先前处理器), 局部(续延编号), 实参(主体与处理));
  调用(元素(实参(主体与处理), 0), 空值());
  当前异常处理器 = 局部(先前处理器);
  返回(结果());
  锦码逃逸返回点;
锦码体结束

锦码体(尝试运行体, 实参名(主体, 处理), 局部名())
  尾调用(内建尝试运行, 新元组({实参(主体), 实参(处理)}));
锦码体结束

登记锦码模块(标准库_语言核心_异常_各定义);

}  // namespace 标准库::语言核心::异常

锦码值 锦码_发生事故闭包() { return 标准库::语言核心::异常::发生事故; }
