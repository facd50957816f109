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

锦码值 列, 罄, 缀, 态射, 打表态射, 从右折叠, 从左折叠, 滤, 滤debug, 附加, 从左态射折叠, 结尾多, 反转, 串联,
    长度, 取, 放, 结尾放, 以起否, 以终否, 存在吗, 全部符合, 打表, 第N个;

static 锦码值 索引异常() { return 静态串("索引异常"); }

static 锦码体(缀体, 2, 0) {
  返回(新缀(实参(0), 实参(1)));
} 锦码体结束

// (list, f)
static 锦码体(态射体, 2, 3) {
  局部(0) = 实参(0);  // the elements still to map
  局部(1) = 罄值();   // the result's first cell
  局部(2) = 罄值();   // its last cell
  while (是缀(局部(0))) {
    调用(实参(1), 列头(局部(0)));
    结尾接上(局部(1), 局部(2), 结果());
    局部(0) = 列尾(局部(0));
  }
  返回(局部(1));
} 锦码体结束

// (combine, initial, list): combine meets the last element first, so the
// elements are taken into an array and folded from its end.
static 锦码体(从右折叠体, 3, 3) {
  局部(0) = 列头数组(实参(2));
  局部(1) = 整数值(static_cast<int64_t>(元素数(局部(0))));  // one past the next element
  局部(2) = 实参(1);                                         // the accumulated value
  while (整数(局部(1)) > 0) {
    局部(1) = 整数值(整数(局部(1)) - 1);
    调用(实参(0), 元素(局部(0), static_cast<uint64_t>(整数(局部(1)))));
    调用(结果(), 局部(2));
    局部(2) = 结果();
  }
  返回(局部(2));
} 锦码体结束

// (combine, initial, list)
static 锦码体(从左折叠体, 3, 2) {
  局部(0) = 实参(2);  // the elements still to fold
  局部(1) = 实参(1);  // the accumulated value
  while (是缀(局部(0))) {
    调用(实参(0), 列头(局部(0)));
    调用(结果(), 局部(1));
    局部(1) = 结果();
    局部(0) = 列尾(局部(0));
  }
  返回(局部(1));
} 锦码体结束

// (p, list)
static 锦码体(滤体, 2, 3) {
  局部(0) = 实参(1);  // the elements still to test
  局部(1) = 罄值();   // the result's first cell
  局部(2) = 罄值();   // its last cell
  while (是缀(局部(0))) {
    调用(实参(0), 列头(局部(0)));
    if (真(结果())) 结尾接上(局部(1), 局部(2), 列头(局部(0)));
    局部(0) = 列尾(局部(0));
  }
  返回(局部(1));
} 锦码体结束

static 锦码体(滤debug体, 2, 0) {
  调用多(滤, 实参(0), 实参(1));
  锦码_栈指针 = 帧;
  锦码_打印过滤完成行();
  返回(结果());
} 锦码体结束

// (combine, initial state, list): combine(x, state) gives (new element, new
// state); the result is (the new elements in order, the final state).
static 锦码体(从左态射折叠体, 3, 4) {
  局部(0) = 实参(2);  // the elements still to fold
  局部(1) = 罄值();   // the mapped list's first cell
  局部(2) = 罄值();   // its last cell
  局部(3) = 实参(1);  // the state
  while (是缀(局部(0))) {
    调用(实参(0), 列头(局部(0)));
    调用(结果(), 局部(3));
    结尾接上(局部(1), 局部(2), 元素(结果(), 0));
    局部(3) = 元素(结果(), 1);
    局部(0) = 列尾(局部(0));
  }
  返回(新元组({局部(1), 局部(3)}));
} 锦码体结束

// (n, list): the tail itself, shared.
static 锦码体(放体, 2, 0) {
  {
    锦码值 剩余;
    if (列跳过(实参(1), 整数(实参(0)), &剩余)) 返回(剩余);
  }
  抛出事故(索引异常());
} 锦码体结束

// (n, list): a copy without the last n elements.
static 锦码体(结尾放体, 2, 0) {
  {
    int64_t n = 整数(实参(0));
    uint64_t 长 = 锦码_列长度(实参(1));
    if (n >= 0 && static_cast<uint64_t>(n) <= 长) 返回(列前段副本(实参(1), 长 - static_cast<uint64_t>(n), 罄值()));
  }
  抛出事故(索引异常());
} 锦码体结束

// (eq, prefix, list): eq is applied to every pair of corresponding elements
// up to the end of the shorter list, also after a pair that differs; the
// answer is the conjunction, with the truth tag of 且 once a pair was
// compared.
static 锦码体(以起否体, 3, 3) {
  if (!是缀(实参(1))) 返回(无标签爻值(true));
  if (!是缀(实参(2))) 返回(无标签爻值(false));
  局部(0) = 实参(1);            // the rest of the prefix
  局部(1) = 实参(2);            // the rest of the list
  局部(2) = 无标签爻值(true);  // every pair so far equal
  while (是缀(局部(0)) && 是缀(局部(1))) {
    调用(实参(0), 列头(局部(0)));
    调用(结果(), 列头(局部(1)));
    局部(2) = 无标签爻值(真(局部(2)) && 真(结果()));
    局部(0) = 列尾(局部(0));
    局部(1) = 列尾(局部(1));
  }
  返回(无标签爻值(真(局部(2)) && !是缀(局部(0))));
} 锦码体结束

// (eq, suffix, list): 以起否 of both reversed.
static 锦码体(以终否体, 3, 0) {
  尾调用多(以起否, 实参(0), 锦码_列反转(实参(1)), 锦码_列反转(实参(2)));
} 锦码体结束

// (p, list): counted over the filtered list, so p sees every element.
static 锦码体(存在吗体, 2, 0) {
  调用多(滤, 实参(0), 实参(1));
  返回(无标签爻值(是缀(结果())));
} 锦码体结束

// (p, list): the filtered count equals the length, compared as integers.
static 锦码体(全部符合体, 2, 0) {
  调用多(滤, 实参(0), 实参(1));
  返回(爻值(锦码_列长度(结果()) == 锦码_列长度(实参(1))));
} 锦码体结束

// (n, f): f(0), ..., f(n - 1); a negative count gives the empty list.
static 锦码体(打表体, 2, 3) {
  局部(0) = 整数值(0);  // the next position
  局部(1) = 罄值();     // the result's first cell
  局部(2) = 罄值();     // its last cell
  while (整数(局部(0)) < 整数(实参(0))) {
    调用(实参(1), 局部(0));
    结尾接上(局部(1), 局部(2), 结果());
    局部(0) = 整数值(整数(局部(0)) + 1);
  }
  返回(局部(1));
} 锦码体结束

// (n, list)
static 锦码体(第N个体, 2, 0) {
  {
    锦码值 格 = 列第N格(实参(1), 整数(实参(0)));
    if (是缀(格)) 返回(列头(格));
  }
  抛出事故(索引异常());
} 锦码体结束

static const 锦码定义 定义表[] = {
    定义函数("列", &列, &锦码_类型描述体),
    定义常量("罄", &罄, 罄值()),
    定义柯里<&缀体, 2>("缀", &缀),
    定义柯里<&态射体, 2>("态射", &态射),
    定义别名("打表态射", &打表态射, &态射),
    定义柯里<&从右折叠体, 3>("从右折叠", &从右折叠),
    定义柯里<&从左折叠体, 3>("从左折叠", &从左折叠),
    定义柯里<&滤体, 2>("滤", &滤),
    定义柯里<&滤debug体, 2>("滤debug", &滤debug),
    定义服务<&锦码_列附加>("附加", &附加),
    定义柯里<&从左态射折叠体, 3>("从左态射折叠", &从左态射折叠),
    定义服务<&锦码_列结尾多>("结尾多", &结尾多),
    定义服务<&锦码_列反转>("反转", &反转),
    定义服务<&锦码_列串联>("串联", &串联),
    定义服务<&锦码_求列长度>("长度", &长度),
    定义服务<&锦码_列取>("取", &取),
    定义柯里<&放体, 2>("放", &放),
    定义柯里<&结尾放体, 2>("结尾放", &结尾放),
    定义柯里<&以起否体, 3>("以起否", &以起否),
    定义柯里<&以终否体, 3>("以终否", &以终否),
    定义柯里<&存在吗体, 2>("存在吗", &存在吗),
    定义柯里<&全部符合体, 2>("全部符合", &全部符合),
    定义柯里<&打表体, 2>("打表", &打表),
    定义柯里<&第N个体, 2>("第N个", &第N个),
};
登记锦码模块("标准库/数据结构/多态列", 定义表);

}  // namespace 标准库::数据结构::多态列
