// 标准库/数据结构: groups the data-structure modules: an entry per
// sub-module (null, except 字节串, which holds its type's value), then the
// list, optional-value and dictionary types and constructors and the two list
// walks, re-exported. Type descriptors and constructor functions are fresh
// closures of this module; the rest copy their source slots.
#include "锦码.h"

#include "标准库/数据结构/可选值.h"
#include "标准库/数据结构/多态列.h"
#include "标准库/数据结构/字典术.h"

namespace 标准库::数据结构聚合 {

namespace 可选值 = 标准库::数据结构::可选值;
namespace 多态列 = 标准库::数据结构::多态列;
namespace 字典术 = 标准库::数据结构::字典术;

struct 本聚合 {};

static const 锦码定义 定义表[] = {
    子模块<本聚合, "函数操作">(),
    子模块<本聚合, "可选值">(),
    子模块<本聚合, "字节串">(无参类型描述()),
    子模块<本聚合, "小数操作">(),
    子模块<本聚合, "爻术">(),
    子模块<本聚合, "整数操作">(),
    子模块<本聚合, "多态列">(),
    子模块<本聚合, "多态列工具">(),
    子模块<本聚合, "字符串术">(),
    子模块<本聚合, "字符流术">(),
    子模块<本聚合, "对子术">(),
    子模块<本聚合, "特殊字符">(),
    子模块<本聚合, "列表搜索">(),
    子模块<本聚合, "字典术">(),
    // the list, optional-value and dictionary types with their constructors,
    // and the two list walks every program uses
    重导同体<本聚合, &多态列::列>("列"),
    重导<本聚合, &多态列::罄>("罄"),
    重导同体<本聚合, &多态列::缀>("缀"),
    重导同体<本聚合, &可选值::或可有>("或可有"),
    重导同体<本聚合, &可选值::可有>("可有"),
    重导<本聚合, &可选值::可无>("可无"),
    重导同体<本聚合, &字典术::串典>("串典"),
    重导<本聚合, &字典术::空串典>("空串典"),
    重导同体<本聚合, &字典术::构造串典>("构造串典"),
    重导<本聚合, &多态列::态射>("态射"),
    重导<本聚合, &多态列::从左折叠>("从左折叠"),
};
登记锦码模块("标准库/数据结构", 定义表);

}  // namespace 标准库::数据结构聚合
