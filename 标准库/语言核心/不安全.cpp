// 标准库/语言核心/不安全: a value used at another type, unchanged.
#include "不安全.h"

#include "运行时支持库/服务/引用.h"

namespace 标准库::语言核心::不安全 {

static const 锦码定义 定义表[] = {
    定义服务<&锦码_不安全转换>("不安全转换", &不安全转换),
};
登记锦码模块("标准库/语言核心/不安全", 定义表);

}  // namespace 标准库::语言核心::不安全
