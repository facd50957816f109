// 标准库/语言核心/续延: escaping with the current continuation.
#include "续延.h"

#include "运行时支持库/核心/异常.h"

namespace 标准库::语言核心::续延 {

static 跳转 以当前续延调用体(锦码帧<1> 帧);

// The continuation, capturing the handler current when it was made and its
// number.
锦码体(续延体, 实参名(值), 局部名(), 捕获名(当时处理器, 续延编号))
  当前异常处理器 = 捕获(当时处理器);
  逃逸到续延(以当前续延调用体, 捕获(续延编号), 实参(值));
锦码体结束

锦码体(以当前续延调用体, 实参名(接收者), 局部名(续延编号))
  局部(续延编号) = 本帧登记续延();
  调用(实参(接收者), 新闭包<续延体>(当前异常处理器, 局部(续延编号)));
  返回(结果());
  锦码逃逸返回点;
锦码体结束

登记锦码模块(标准库_语言核心_续延_各定义);

}  // namespace 标准库::语言核心::续延
