// 标准库/输入输出: groups the console module; its entry names the
// sub-module and holds the null value.
#include "锦码.h"

namespace 标准库::输入输出聚合 {

struct 本聚合 {};

static const 锦码定义 定义表[] = {
    子模块<本聚合, "笔">(),
};
登记锦码模块("标准库/输入输出", 定义表);

}  // namespace 标准库::输入输出聚合
