// 标准库/语言核心/异常: raising and handling exceptions.
//
// 内建尝试运行 registers its own frame under a new continuation number and
// installs a handler closure that knows that number. A raise during the body
// calls the handler, which restores the previous handler, runs the caller's
// handler function and escapes back to the 内建尝试运行 frame with its result.
#include "异常.h"

#include "运行时支持库/核心/异常.h"

namespace 标准库::语言核心::异常 {

锦码值 抛出异常, 内建尝试运行, 发生事故, 尝试运行;

static 锦码体(抛出异常体, 1, 0) {
  尾调用(当前异常处理器, 实参(0));
} 锦码体结束

static 锦码体(发生事故体, 1, 0) {
  尾调用(抛出异常, 实参(0));
} 锦码体结束

跳转 内建尝试运行体(锦码值* 帧);

// The handler installed for the body's extent: [code, previous handler,
// continuation number, (body, handler)].
static 锦码体(尝试处理器体, 1, 0) {
  当前异常处理器 = 捕获(1);
  调用(元素(捕获(3), 1), 实参(0));
  return 锦码_逃逸到续延(捕获(2), 结果(), &内建尝试运行体);
} 锦码体结束

锦码体(内建尝试运行体, 1, 2) {
  局部(0) = 锦码_获取下个续延异常编号();
  锦码_设置续延异常处理器(局部(0), 栈指针值(帧));
  局部(1) = 当前异常处理器;
  当前异常处理器 = 新闭包(&尝试处理器体, {局部(1), 局部(0), 实参(0)});
  调用(元素(实参(0), 0), 空值());
  当前异常处理器 = 局部(1);
  返回(结果());
  锦码逃逸返回点;
} 锦码体结束

static 锦码体(尝试运行体, 2, 0) {
  尾调用(内建尝试运行, 新元组({实参(0), 实参(1)}));
} 锦码体结束

static const 锦码定义 定义表[] = {
    定义函数("抛出异常", &抛出异常, &抛出异常体),
    定义函数("内建尝试运行", &内建尝试运行, &内建尝试运行体),
    定义函数("发生事故", &发生事故, &发生事故体),
    定义柯里<&尝试运行体, 2>("尝试运行", &尝试运行),
};
登记锦码模块("标准库/语言核心/异常", 定义表);

}  // namespace 标准库::语言核心::异常

锦码值 锦码_发生事故闭包() { return 标准库::语言核心::异常::发生事故; }
