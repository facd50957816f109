// 标准库/数据结构/字典术: 串典, an immutable dictionary from string keys to
// values: an association list wrapped in constructor 1. Changes give a new
// dictionary that shares what it can with the old one: an insertion shares
// every pair, a deletion or a change of a key's values the pairs after the
// last one touched. Two operations replace the dictionary held in a
// reference.
//
// The operations that call a closure (the caller's function, a change of
// values) loop in a single frame, front to back, so a dictionary of any size
// runs in constant managed stack.
#include "字典术.h"

#include "运行时支持库/服务/串典.h"
#include "运行时支持库/服务/列.h"
#include "运行时支持库/服务/列表搜索.h"
#include "运行时支持库/服务/引用.h"

namespace 标准库::数据结构::字典术 {

锦码体(空串典体, 实参名(无), 局部名())
  返回(锦码_构造串典(罄值()));
锦码体结束

// (f, dictionary): f(key, value) for every pair, in order, as a plain list.
锦码体(串典态射体, 实参名(函数, 典), 局部名(剩余, 首格, 末格))
  局部(剩余) = 串典对子(实参(典));
  局部(首格) = 罄值();
  局部(末格) = 罄值();
  while (是缀(局部(剩余))) {
    调用(实参(函数), 元素(列头(局部(剩余)), 0));
    调用(结果(), 元素(列头(局部(剩余)), 1));
    结尾接上(局部(首格), 局部(末格), 结果());
    局部(剩余) = 列尾(局部(剩余));
  }
  返回(局部(首格));
锦码体结束

// (dictionary, key): the frontmost value; a missing key raises the list
// read's text followed by the dictionary's keys.
锦码体(串典读取体, 实参名(典, 键), 局部名())
  {
    锦码值 格 = 查找同名项(串典对子(实参(典)), 实参(键)).格;
    if (是缀(格)) 返回(元素(列头(格), 1));
  }
  抛出事故(串典未找到消息(静态串(列表读取未找到), 静态串("\n串典读取失败，串典键："), 实参(键), 实参(典)));
锦码体结束

// (dictionary, key): without the frontmost pair with the key.
锦码体(串典删除体, 实参名(典, 键), 局部名())
  {
    同名项 项 = 查找同名项(串典对子(实参(典)), 实参(键));
    if (是缀(项.格)) 返回(锦码_构造串典(删去同名项(串典对子(实参(典)), 项)));
  }
  抛出事故(串典未找到消息(静态串(列表删除未找到), 静态串("\n串典删除失败，串典键："), 实参(键), 实参(典)));
锦码体结束

// (dictionary, key, op): every pair with the key gets op(its value), the
// frontmost first; the pairs between stay themselves and those after the
// last one with the key are shared. Without the key op is never called and
// the dictionary comes back as it is.
锦码体(串典操作体, 实参名(典, 键, 操作), 局部名(剩余, 同名格, 首格, 末格))
  局部(剩余) = 串典对子(实参(典));
  局部(首格) = 罄值();
  局部(末格) = 罄值();
  while (接上同名项之前的项(局部(首格), 局部(末格), 局部(剩余), 实参(键), &局部(同名格))) {
    调用(实参(操作), 元素(列头(局部(同名格)), 1));
    结尾接上(局部(首格), 局部(末格), 新元组({元素(列头(局部(同名格)), 0), 结果()}));
    局部(剩余) = 列尾(局部(同名格));
  }
  if (!是缀(局部(末格))) 返回(实参(典));
  列尾(局部(末格)) = 局部(剩余);
  返回(锦码_构造串典(局部(首格)));
锦码体结束

// The operation of 串典更新: its argument is replaced by the captured value.
锦码体(常值体, 实参名(旧值), 局部名(), 捕获名(新值))
  返回(捕获(新值));
锦码体结束

// (dictionary, key, value): an existing key gets the value in every pair
// that has it; a new key is inserted in front.
锦码体(串典更新体, 实参名(典, 键, 值), 局部名())
  if (!真(锦码_存在键(实参(典), 实参(键)))) 返回(锦码_串典插入(实参(典), 实参(键), 实参(值)));
  尾调用多(串典操作, 实参(典), 实参(键), 新闭包<常值体>(实参(值)));
锦码体结束

// (reference, key, x): the reference is read, 改法(its dictionary, key, x)
// computed and written back; the result is null.
template <锦码值* 改法>
锦码体(引用改写体, 实参名(引用, 键, 参数), 局部名())
调用多(*改法, 锦码_读取引用(实参(引用)), 实参(键), 实参(参数));
返回(锦码_写入引用(结果(), 实参(引用)));
锦码体结束

登记锦码模块(标准库_数据结构_字典术_各定义);

}  // namespace 标准库::数据结构::字典术
