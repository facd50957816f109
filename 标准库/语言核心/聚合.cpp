// 标准库/语言核心: groups the language-core modules. Each entry names a
// sub-module and holds the null value.
#include "锦码.h"

namespace 标准库::语言核心聚合 {

struct 本聚合 {};

static const 锦码定义 定义表[] = {
    子模块<本聚合, "内建类型">(),
    子模块<本聚合, "异常">(),
    子模块<本聚合, "引用">(),
    子模块<本聚合, "续延">(),
    子模块<本聚合, "不安全">(),
    子模块<本聚合, "动态分类">(),
};
登记锦码模块("标准库/语言核心", 定义表);

}  // namespace 标准库::语言核心聚合
