// 标准库/数据结构/多态列: the list type, its constructors and core operations.
//
// Operations that call no closure are runtime services over whole lists.
// Those that call one walk the list in a loop from a single frame, keeping
// the rest of the input and the result under construction (its first and
// last cell) in frame slots: a long list costs no managed stack per element,
// and the caller's function still sees the elements in the order the
// operations are defined by. A caller's function of several arguments is
// applied one argument per call, on lines of their own, which spares the
// general apply body's frame and tuple for every element.
#include "多态列.h"

#include "运行时支持库/服务/列.h"

namespace 标准库::数据结构::多态列 {

static 锦码值 索引异常() { return 静态串("索引异常"); }

锦码体(缀体, 实参名(头元素, 尾列), 局部名())
  返回(新缀(实参(头元素), 实参(尾列)));
锦码体结束

// What a walk keeps of an element, given the answer of the caller's function
// for it; 首格 and 末格 hold the result under construction.
using 取舍法 = void (*)(锦码值& 首格, 锦码值& 末格, 锦码值 元素值, 锦码值 答);

static void 收下答(锦码值& 首格, 锦码值& 末格, 锦码值, 锦码值 答) { 结尾接上(首格, 末格, 答); }

static void 答真收下元素(锦码值& 首格, 锦码值& 末格, 锦码值 元素值, 锦码值 答) {
  if (真(答)) 结尾接上(首格, 末格, 元素值);
}

// The walk of 态射 and 滤: the function applied to each element in turn,
// the result built front to back from what 收取 keeps. 态射 takes the list
// first, 滤 the function.
template <取舍法 收取, bool 列在前>
锦码体(逐元建列体, 实参名(前者, 后者), 局部名(剩余, 首格, 末格))
static constexpr 本体实参 原列 = 列在前 ? 前者 : 后者,
                          函数 = 列在前 ? 后者 : 前者;
局部(剩余) = 实参(原列);
局部(首格) = 罄值();
局部(末格) = 罄值();
while (是缀(局部(剩余))) {
  调用(实参(函数), 列头(局部(剩余)));
  收取(局部(首格), 局部(末格), 列头(局部(剩余)), 结果());
  局部(剩余) = 列尾(局部(剩余));
}
返回(局部(首格));
锦码体结束

// (list, f)
static constexpr auto 态射体 = 逐元建列体<收下答, true>;
// (p, list)
static constexpr auto 滤体 = 逐元建列体<答真收下元素, false>;

// (combine, initial, list): combine meets the last element first, so the
// elements are taken into an array and folded from its end.
锦码体(从右折叠体, 实参名(组合, 初值, 原列), 局部名(元素组, 待折个数, 累积))
  局部(元素组) = 列头数组(实参(原列));
  局部(待折个数) = 整数值(static_cast<int64_t>(元素数(局部(元素组))));
  局部(累积) = 实参(初值);
  while (整数(局部(待折个数)) > 0) {
    局部(待折个数) = 整数值(整数(局部(待折个数)) - 1);
    调用多(实参(组合), 元素(局部(元素组), static_cast<uint64_t>(整数(局部(待折个数)))), 局部(累积));
    局部(累积) = 结果();
  }
  返回(局部(累积));
锦码体结束

// (combine, initial, list)
锦码体(从左折叠体, 实参名(组合, 初值, 原列), 局部名(剩余, 累积))
  局部(剩余) = 实参(原列);
  局部(累积) = 实参(初值);
  while (是缀(局部(剩余))) {
    调用多(实参(组合), 列头(局部(剩余)), 局部(累积));
    局部(累积) = 结果();
    局部(剩余) = 列尾(局部(剩余));
  }
  返回(局部(累积));
锦码体结束

锦码体(滤debug体, 实参名(谓词, 原列), 局部名())
  调用多(滤, 实参(谓词), 实参(原列));
  锦码_打印过滤完成行();
  返回(结果());
锦码体结束

// (combine, initial state, list): combine(x, state) gives (new element, new
// state); the result is (the new elements in order, the final state).
锦码体(从左态射折叠体, 实参名(组合, 初始状态, 原列), 局部名(剩余, 首格, 末格, 状态))
  局部(剩余) = 实参(原列);
  局部(首格) = 罄值();
  局部(末格) = 罄值();
  局部(状态) = 实参(初始状态);
  while (是缀(局部(剩余))) {
    调用多(实参(组合), 列头(局部(剩余)), 局部(状态));
    结尾接上(局部(首格), 局部(末格), 元素(结果(), 0));
    局部(状态) = 元素(结果(), 1);
    局部(剩余) = 列尾(局部(剩余));
  }
  返回(新元组({局部(首格), 局部(状态)}));
锦码体结束

// (n, list): the tail itself, shared.
锦码体(放体, 实参名(个数, 原列), 局部名())
  {
    锦码值 余下;
    if (列跳过(实参(原列), 整数(实参(个数)), &余下)) 返回(余下);
  }
  抛出事故(索引异常());
锦码体结束

// (n, list): a copy without the last n elements.
锦码体(结尾放体, 实参名(个数, 原列), 局部名())
  {
    int64_t n = 整数(实参(个数));
    uint64_t 长 = 锦码_列长度(实参(原列));
    if (n >= 0 && static_cast<uint64_t>(n) <= 长) 返回(列前段副本(实参(原列), 长 - static_cast<uint64_t>(n), 罄值()));
  }
  抛出事故(索引异常());
锦码体结束

// (eq, prefix, list): eq is applied to every pair of corresponding elements
// up to the end of the shorter list, also after a pair that differs; the
// answer is the conjunction, with the truth tag of 且 once a pair was
// compared.
锦码体(以起否体, 实参名(等价, 前缀, 原列), 局部名(前缀余下, 列余下, 全等))
  if (!是缀(实参(前缀))) 返回(无标签爻值(true));
  if (!是缀(实参(原列))) 返回(无标签爻值(false));
  局部(前缀余下) = 实参(前缀);
  局部(列余下) = 实参(原列);
  局部(全等) = 无标签爻值(true);
  while (是缀(局部(前缀余下)) && 是缀(局部(列余下))) {
    调用多(实参(等价), 列头(局部(前缀余下)), 列头(局部(列余下)));
    局部(全等) = 无标签爻值(真(局部(全等)) && 真(结果()));
    局部(前缀余下) = 列尾(局部(前缀余下));
    局部(列余下) = 列尾(局部(列余下));
  }
  返回(无标签爻值(真(局部(全等)) && !是缀(局部(前缀余下))));
锦码体结束

// (eq, suffix, list): 以起否 of both reversed.
锦码体(以终否体, 实参名(等价, 后缀, 原列), 局部名())
  尾调用多(以起否, 实参(等价), 锦码_列反转(实参(后缀)), 锦码_列反转(实参(原列)));
锦码体结束

// (p, list): counted over the filtered list, so p sees every element.
锦码体(存在吗体, 实参名(谓词, 原列), 局部名())
  调用多(滤, 实参(谓词), 实参(原列));
  返回(无标签爻值(是缀(结果())));
锦码体结束

// (p, list): the filtered count equals the length, compared as integers.
锦码体(全部符合体, 实参名(谓词, 原列), 局部名())
  调用多(滤, 实参(谓词), 实参(原列));
  返回(爻值(锦码_列长度(结果()) == 锦码_列长度(实参(原列))));
锦码体结束

// (n, f): f(0), ..., f(n - 1); a negative count gives the empty list.
锦码体(打表体, 实参名(个数, 函数), 局部名(位置, 首格, 末格))
  局部(位置) = 整数值(0);
  局部(首格) = 罄值();
  局部(末格) = 罄值();
  while (整数(局部(位置)) < 整数(实参(个数))) {
    调用(实参(函数), 局部(位置));
    结尾接上(局部(首格), 局部(末格), 结果());
    局部(位置) = 整数值(整数(局部(位置)) + 1);
  }
  返回(局部(首格));
锦码体结束

// (n, list)
锦码体(第N个体, 实参名(位置, 原列), 局部名())
  {
    锦码值 格 = 列第N格(实参(原列), 整数(实参(位置)));
    if (是缀(格)) 返回(列头(格));
  }
  抛出事故(索引异常());
锦码体结束

登记锦码模块(标准库_数据结构_多态列_各定义);

}  // namespace 标准库::数据结构::多态列
