// 标准库/输入输出: groups the console module; its entry names the
// sub-module and holds the null value.
#include "锦码.h"

namespace 标准库::输入输出聚合 {

static 锦码值 笔;

static const 锦码定义 定义表[] = {
    定义常量("笔", &笔, 空值()),
};
登记锦码模块("标准库/输入输出", 定义表);

}  // namespace 标准库::输入输出聚合
