// 标准库/数据结构/多态列: its public definitions, in module order.
#pragma once
#include "锦码.h"

namespace 标准库::数据结构::多态列 {
inline 锦码值 列, 罄, 缀, 态射, 打表态射, 从右折叠,
       从左折叠, 滤, 滤debug, 附加, 从左态射折叠, 结尾多,
       反转, 串联, 长度, 取, 放, 结尾放,
       以起否, 以终否, 存在吗, 全部符合, 打表, 第N个;
}
