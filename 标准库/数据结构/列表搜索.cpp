// 标准库/数据结构/列表搜索: looking values up by name in association lists,
// lists of (name, value) pairs or (name, a, b) triples.
//
// The walks with string names call no closure and run natively; the one
// with the caller's comparison loops in a single frame, so no list is too
// long for the managed stack. A missing name makes the reading operations
// raise a text naming the key and every entry of the list.
#include "列表搜索.h"

#include "运行时支持库/服务/列.h"
#include "运行时支持库/服务/列表搜索.h"

namespace 标准库::数据结构::列表搜索 {

// (eq, list, key): eq(name, key), name first, entry by entry until it holds.
锦码体(通用列表查找体, 实参名(相等, 列, 键), 局部名(剩余))
  局部(剩余) = 实参(列);
  while (是缀(局部(剩余))) {
    调用(实参(相等), 元素(列头(局部(剩余)), 0));
    调用(结果(), 实参(键));
    if (真(结果())) 返回(新可有(元素(列头(局部(剩余)), 1)));
    局部(剩余) = 列尾(局部(剩余));
  }
  返回(可无值());
锦码体结束

// (list, key)
锦码体(列表读取体, 实参名(列, 键), 局部名())
  {
    锦码值 格 = 查找同名项(实参(列), 实参(键)).格;
    if (是缀(格)) 返回(元素(列头(格), 1));
  }
  抛出事故(列表未找到消息(静态串(列表读取未找到), 实参(键), 实参(列)));
锦码体结束

// (list, key): the entries after the removed one are shared, not copied.
锦码体(列表删除体, 实参名(列, 键), 局部名())
  {
    同名项 项 = 查找同名项(实参(列), 实参(键));
    if (是缀(项.格)) 返回(删去同名项(实参(列), 项));
  }
  抛出事故(列表未找到消息(静态串(列表删除未找到), 实参(键), 实参(列)));
锦码体结束

// (list of triples, key): a fresh pair of the entry's other two elements.
锦码体(列表读取二体, 实参名(列, 键), 局部名())
  {
    锦码值 找到 = 锦码_列表查找二(实参(列), 实参(键));
    if (是可有(找到)) 返回(字段(找到, 0));
  }
  抛出事故(列表未找到消息(静态串(列表查找二未找到), 实参(键), 实参(列)));
锦码体结束

登记锦码模块(标准库_数据结构_列表搜索_各定义);

}  // namespace 标准库::数据结构::列表搜索
