// 标准库/输入输出/笔: console output and terminal input, each definition
// forwarding to one runtime service.
#include "笔.h"

#include "运行时支持库/服务/控制台.h"
#include "运行时支持库/服务/终端.h"

namespace 标准库::输入输出::笔 {

登记锦码模块(标准库_输入输出_笔_各定义);

}  // namespace 标准库::输入输出::笔
