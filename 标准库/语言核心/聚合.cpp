// 标准库/语言核心: groups the language-core modules. Each entry names a
// sub-module and holds the null value.
#include "锦码.h"

namespace 标准库::语言核心聚合 {

static 锦码值 内建类型, 异常, 引用, 续延, 不安全, 动态分类;

static const 锦码定义 定义表[] = {
    定义常量("内建类型", &内建类型, 空值()), 定义常量("异常", &异常, 空值()),
    定义常量("引用", &引用, 空值()),         定义常量("续延", &续延, 空值()),
    定义常量("不安全", &不安全, 空值()),     定义常量("动态分类", &动态分类, 空值()),
};
登记锦码模块("标准库/语言核心", 定义表);

}  // namespace 标准库::语言核心聚合
