// 标准库/数学运算/具体列: sums of integer and decimal lists, folded from the
// left as 从左折叠 with 加 from 0 would.
#include "具体列.h"

#include "运行时支持库/服务/列.h"

namespace 标准库::数学运算::具体列 {

static const 锦码定义 定义表[] = {
    定义服务<&锦码_整数列求和>("求和", &求和),
    定义服务<&锦码_小数列求和>("小数列求和", &小数列求和),
};
登记锦码模块("标准库/数学运算/具体列", 定义表);

}  // namespace 标准库::数学运算::具体列
