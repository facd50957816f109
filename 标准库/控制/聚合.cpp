// 标准库/控制: groups the control modules; each entry names a
// sub-module and holds the null value.
#include "锦码.h"

namespace 标准库::控制聚合 {

struct 本聚合 {};

static const 锦码定义 定义表[] = {
    子模块<本聚合, "惰性求值">(),
    子模块<本聚合, "异步">(),
};
登记锦码模块("标准库/控制", 定义表);

}  // namespace 标准库::控制聚合
