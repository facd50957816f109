// 标准库/网络: groups the networking modules; each entry names a
// sub-module and holds the null value.
#include "锦码.h"

namespace 标准库::网络聚合 {

struct 本聚合 {};

static const 锦码定义 定义表[] = {
    子模块<本聚合, "传输控制协议">(),
    子模块<本聚合, "超文本传输协议">(),
    子模块<本聚合, "异步传输控制协议">(),
};
登记锦码模块("标准库/网络", 定义表);

}  // namespace 标准库::网络聚合
