// 标准库/数据结构/特殊字符: the control texts scanners and printers need.
#include "特殊字符.h"

#include "运行时支持库/服务/字符串.h"

namespace 标准库::数据结构::特殊字符 {

// Evaluated definitions: each body runs once, with the null value.
static 跳转 回车体(锦码帧<1> 帧) {
  锦码体开始(实参名(空参), 局部名());
  返回(锦码_字节转字符串(整数值(13)));
  锦码体结束;
}

static 跳转 回车换行体(锦码帧<1> 帧) {
  锦码体开始(实参名(空参), 局部名());
  返回(锦码_字符串拼接(回车, 新行));
  锦码体结束;
}

static const 锦码定义 定义表[] = {
    定义常量("新行", &新行, 静态串("\n")),
    定义常量("制表", &制表, 静态串("    ")),  // four spaces, not the tab byte
    定义求值<回车体>("回车", &回车),
    定义求值<回车换行体>("回车换行", &回车换行),
};
登记锦码模块("标准库/数据结构/特殊字符", 定义表);

}  // namespace 标准库::数据结构::特殊字符
