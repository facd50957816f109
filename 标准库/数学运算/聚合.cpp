// 标准库/数学运算: groups the mathematics modules. Each entry names a
// sub-module and holds the null value, except 大小, which shares its name
// with the ordering type and so holds that type's value.
#include "锦码.h"

namespace 标准库::数学运算聚合 {

static 锦码值 大小, 转换, 随机, 具体列, 数组转换;

static const 锦码定义 定义表[] = {
    定义常量("大小", &大小, 无参类型描述()), 定义常量("转换", &转换, 空值()),
    定义常量("随机", &随机, 空值()),         定义常量("具体列", &具体列, 空值()),
    定义常量("数组转换", &数组转换, 空值()),
};
登记锦码模块("标准库/数学运算", 定义表);

}  // namespace 标准库::数学运算聚合
