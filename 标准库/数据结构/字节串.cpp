// 标准库/数据结构/字节串: raw byte data, in the string representation.
#include "字节串.h"

#include "运行时支持库/服务/字节串.h"

namespace 标准库::数据结构::字节串 {

登记锦码模块(标准库_数据结构_字节串_各定义);

}  // namespace 标准库::数据结构::字节串
