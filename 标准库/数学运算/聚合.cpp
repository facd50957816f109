// 标准库/数学运算: groups the mathematics modules. Each entry names a
// sub-module and holds the null value, except 大小, which shares its name
// with the ordering type and so holds that type's value.
#include "锦码.h"

namespace 标准库::数学运算聚合 {

struct 本聚合 {};

static const 锦码定义 定义表[] = {
    子模块<本聚合, "大小">(无参类型描述()),
    子模块<本聚合, "转换">(),
    子模块<本聚合, "随机">(),
    子模块<本聚合, "具体列">(),
    子模块<本聚合, "数组转换">(),
};
登记锦码模块("标准库/数学运算", 定义表);

}  // namespace 标准库::数学运算聚合
