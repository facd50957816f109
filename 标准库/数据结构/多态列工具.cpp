// 标准库/数据结构/多态列工具: derived list operations.
//
// As in 多态列, the operations that call the caller's functions do so from
// loops over one frame, with everything that survives a call in frame
// slots; results under construction are kept as their first and last cell,
// and functions of several arguments are applied one argument per call.
// Where an operation is defined through an existence test (重复, 子集, 列减),
// the test runs over the whole candidate list as 存在吗 does, so the
// caller's function sees every candidate.
#include "多态列工具.h"

#include "标准库/语言核心/续延.h"
#include "运行时支持库/服务/列.h"

namespace 标准库::数据结构::多态列工具 {

锦码值 一元素列, 二元素列, 三元素列, 头一个, 最后一个, 更新第N个, 移除重复, 找到重复, 出现重复, 拉链合并, 态射二,
    全部符合二, 列相等, 整数范围, 态射序号, 滤出可有, 滤态射, 滤态射二, 滤态射序号, 是子集, 互为子集, 数出现次数,
    元素分隔, 列减, 查找元素序数, 查找元素序数条件, 找到元素序数, 列查找替换, 条件分类, 列引用前衔, 以分隔符合并列,
    从右折叠带序数, 从左折叠带序数;

static 锦码值 索引异常() { return 静态串("索引异常"); }
static 锦码值 态射二长度不一致() { return 静态串("态射二中的长度不一致！！"); }

// Wrapping, as the integer 加 does.
static 锦码值 序数加(锦码值 首序数, int64_t 步数) {
  return 整数值(static_cast<int64_t>(首序数.载荷 + static_cast<uint64_t>(步数)));
}

static 锦码体(头一个体, 1, 0) {
  if (是缀(实参(0))) 返回(列头(实参(0)));
  抛出事故(索引异常());
} 锦码体结束

static 锦码体(最后一个体, 1, 0) {
  if (是缀(实参(0))) {
    锦码值 格 = 实参(0);
    while (是缀(列尾(格))) 格 = 列尾(格);
    返回(列头(格));
  }
  抛出事故(索引异常());
} 锦码体结束

// (n, f, list): the position is checked before f is called.
static 锦码体(更新第N个体, 3, 0) {
  if (!是缀(列第N格(实参(2), 整数(实参(0))))) 抛出事故(索引异常());
  调用(实参(1), 列头(列第N格(实参(2), 整数(实参(0)))));
  {
    uint64_t n = static_cast<uint64_t>(整数(实参(0)));
    锦码值 新格 = 新缀(结果(), 列尾(列第N格(实参(2), 整数(实参(0)))));
    返回(列前段副本(实参(2), n, 新格));
  }
} 锦码体结束

// (eq, x, list) in one tuple: the elements y of list with eq(y, x) false,
// in order.
static 锦码体(除去等值体, 1, 3) {
  局部(0) = 元素(实参(0), 2);  // the elements still to test
  局部(1) = 罄值();            // the result's first cell
  局部(2) = 罄值();            // its last cell
  while (是缀(局部(0))) {
    调用(元素(实参(0), 0), 列头(局部(0)));
    调用(结果(), 元素(实参(0), 1));
    if (!真(结果())) 结尾接上(局部(1), 局部(2), 列头(局部(0)));
    局部(0) = 列尾(局部(0));
  }
  返回(局部(1));
} 锦码体结束

// (eq, list): keep the first element, then repeat on the rest filtered to
// the elements x with eq(x, kept) false.
static 锦码体(移除重复体, 2, 3) {
  局部(0) = 实参(1);  // what is left to deduplicate
  局部(1) = 罄值();   // the result's first cell
  局部(2) = 罄值();   // its last cell
  while (是缀(局部(0))) {
    结尾接上(局部(1), 局部(2), 列头(局部(0)));
    调用(新闭包(&除去等值体), 新元组({实参(0), 列头(局部(0)), 列尾(局部(0))}));
    局部(0) = 结果();
  }
  返回(局部(1));
} 锦码体结束

// (eq, list): an element h with eq(h, y) for some later y is reported, and
// its later equals (eq(y, h)) are dropped before going on.
static 锦码体(找到重复体, 2, 5) {
  局部(0) = 实参(1);  // what is left to examine
  局部(1) = 罄值();   // the result's first cell
  局部(2) = 罄值();   // its last cell
  while (是缀(局部(0))) {
    局部(3) = 列尾(局部(0));       // candidates
    局部(4) = 无标签爻值(false);  // some candidate equals the head
    while (是缀(局部(3))) {
      调用(实参(0), 列头(局部(0)));
      调用(结果(), 列头(局部(3)));
      if (真(结果())) 局部(4) = 无标签爻值(true);
      局部(3) = 列尾(局部(3));
    }
    if (!真(局部(4))) {
      局部(0) = 列尾(局部(0));
      continue;
    }
    结尾接上(局部(1), 局部(2), 列头(局部(0)));
    调用(新闭包(&除去等值体), 新元组({实参(0), 列头(局部(0)), 列尾(局部(0))}));
    局部(0) = 结果();
  }
  返回(局部(1));
} 锦码体结束

static 锦码体(出现重复体, 2, 0) {
  调用多(移除重复, 实参(0), 实参(1));
  返回(无标签爻值(锦码_列长度(结果()) != 锦码_列长度(实参(1))));
} 锦码体结束

// (list1, list2): the lengths are compared before any pair is made.
static 锦码体(拉链合并体, 2, 0) {
  if (锦码_列长度(实参(0)) != 锦码_列长度(实参(1))) 抛出事故(静态串("拉链合并于不同长度的两个列"));
  {
    锦码值 左 = 实参(0), 右 = 实参(1);
    返回(造列(锦码_列长度(左), 罄值(), [&](uint64_t) {
      锦码值 对子 = 新元组({列头(左), 列头(右)});
      左 = 列尾(左);
      右 = 列尾(右);
      return 对子;
    }));
  }
} 锦码体结束

// (f, list1, list2): f is applied to the pairs up to the shorter length
// before a length difference is reported.
static 锦码体(态射二体, 3, 4) {
  局部(0) = 实参(1);  // the rest of list1
  局部(1) = 实参(2);  // the rest of list2
  局部(2) = 罄值();   // the result's first cell
  局部(3) = 罄值();   // its last cell
  while (是缀(局部(0)) && 是缀(局部(1))) {
    调用(实参(0), 列头(局部(0)));
    调用(结果(), 列头(局部(1)));
    结尾接上(局部(2), 局部(3), 结果());
    局部(0) = 列尾(局部(0));
    局部(1) = 列尾(局部(1));
  }
  if (是缀(局部(0)) || 是缀(局部(1))) 抛出事故(态射二长度不一致());
  返回(局部(2));
} 锦码体结束

// (f, list1, list2): stops at the first pair f rejects, before any length
// difference further on is seen.
static 锦码体(全部符合二体, 3, 2) {
  局部(0) = 实参(1);  // the rest of list1
  局部(1) = 实参(2);  // the rest of list2
  while (是缀(局部(0)) && 是缀(局部(1))) {
    调用(实参(0), 列头(局部(0)));
    调用(结果(), 列头(局部(1)));
    if (!真(结果())) 返回(无标签爻值(false));
    局部(0) = 列尾(局部(0));
    局部(1) = 列尾(局部(1));
  }
  if (是缀(局部(0)) || 是缀(局部(1))) 抛出事故(态射二长度不一致());
  返回(无标签爻值(true));
} 锦码体结束

static 锦码体(列相等体, 3, 0) {
  if (锦码_列长度(实参(1)) != 锦码_列长度(实参(2))) 返回(无标签爻值(false));
  尾调用多(全部符合二, 实参(0), 实参(1), 实参(2));
} 锦码体结束

// (f, list): f(0, x1), f(1, x2), ...
static 锦码体(态射序号体, 2, 4) {
  局部(0) = 实参(1);    // the elements still to map
  局部(1) = 整数值(0);  // the position of the next one
  局部(2) = 罄值();     // the result's first cell
  局部(3) = 罄值();     // its last cell
  while (是缀(局部(0))) {
    调用(实参(0), 局部(1));
    调用(结果(), 列头(局部(0)));
    结尾接上(局部(2), 局部(3), 结果());
    局部(0) = 列尾(局部(0));
    局部(1) = 整数值(整数(局部(1)) + 1);
  }
  返回(局部(2));
} 锦码体结束

// (f, list): the contents of the 可有 results of f, in order.
static 锦码体(滤态射体, 2, 3) {
  局部(0) = 实参(1);  // the elements still to map
  局部(1) = 罄值();   // the result's first cell
  局部(2) = 罄值();   // its last cell
  while (是缀(局部(0))) {
    调用(实参(0), 列头(局部(0)));
    if (是可有(结果())) 结尾接上(局部(1), 局部(2), 字段(结果(), 0));
    局部(0) = 列尾(局部(0));
  }
  返回(局部(1));
} 锦码体结束

// (f, list1, list2): as 态射二, keeping the contents of the 可有 results.
static 锦码体(滤态射二体, 3, 4) {
  局部(0) = 实参(1);  // the rest of list1
  局部(1) = 实参(2);  // the rest of list2
  局部(2) = 罄值();   // the result's first cell
  局部(3) = 罄值();   // its last cell
  while (是缀(局部(0)) && 是缀(局部(1))) {
    调用(实参(0), 列头(局部(0)));
    调用(结果(), 列头(局部(1)));
    if (是可有(结果())) 结尾接上(局部(2), 局部(3), 字段(结果(), 0));
    局部(0) = 列尾(局部(0));
    局部(1) = 列尾(局部(1));
  }
  if (是缀(局部(0)) || 是缀(局部(1))) 抛出事故(态射二长度不一致());
  返回(局部(2));
} 锦码体结束

// (f, list): as 态射序号, keeping the contents of the 可有 results.
static 锦码体(滤态射序号体, 2, 4) {
  局部(0) = 实参(1);    // the elements still to map
  局部(1) = 整数值(0);  // the position of the next one
  局部(2) = 罄值();     // the result's first cell
  局部(3) = 罄值();     // its last cell
  while (是缀(局部(0))) {
    调用(实参(0), 局部(1));
    调用(结果(), 列头(局部(0)));
    if (是可有(结果())) 结尾接上(局部(2), 局部(3), 字段(结果(), 0));
    局部(0) = 列尾(局部(0));
    局部(1) = 整数值(整数(局部(1)) + 1);
  }
  返回(局部(2));
} 锦码体结束

// Runs under 以当前续延调用 with the continuation as its argument and
// [code, eq, list1, list2] as its closure: the first element of list1 with
// no equal in list2 leaves through the continuation with 阴.
static 锦码体(子集检查体, 1, 3) {
  局部(0) = 捕获(2);  // the rest of list1
  while (是缀(局部(0))) {
    局部(1) = 捕获(3);             // candidates in list2
    局部(2) = 无标签爻值(false);  // an equal candidate was seen
    while (是缀(局部(1))) {
      调用(捕获(1), 列头(局部(0)));
      调用(结果(), 列头(局部(1)));
      if (真(结果())) 局部(2) = 无标签爻值(true);
      局部(1) = 列尾(局部(1));
    }
    if (!真(局部(2))) 尾调用(实参(0), 无标签爻值(false));
    局部(0) = 列尾(局部(0));
  }
  返回(无标签爻值(true));
} 锦码体结束

static 锦码体(是子集体, 3, 0) {
  尾调用(语言核心::续延::以当前续延调用, 新闭包(&子集检查体, {实参(0), 实参(1), 实参(2)}));
} 锦码体结束

// Both directions are tested, as with 且 of two computed values.
static 锦码体(互为子集体, 3, 1) {
  调用多(是子集, 实参(0), 实参(1), 实参(2));
  局部(0) = 结果();
  调用多(是子集, 实参(0), 实参(2), 实参(1));
  返回(无标签爻值(真(局部(0)) && 真(结果())));
} 锦码体结束

static 锦码体(数出现次数体, 2, 2) {
  局部(0) = 实参(1);    // the elements still to test
  局部(1) = 整数值(0);  // how many passed
  while (是缀(局部(0))) {
    调用(实参(0), 列头(局部(0)));
    if (真(结果())) 局部(1) = 整数值(整数(局部(1)) + 1);
    局部(0) = 列尾(局部(0));
  }
  返回(局部(1));
} 锦码体结束

// (p, list): the groups between the elements satisfying p; k separators
// give k + 1 groups, the empty list none.
static 锦码体(元素分隔体, 2, 5) {
  if (!是缀(实参(1))) 返回(罄值());
  局部(0) = 实参(1);  // the elements still to place
  局部(1) = 罄值();   // the finished groups' first cell
  局部(2) = 罄值();   // their last cell
  局部(3) = 罄值();   // the current group's first cell
  局部(4) = 罄值();   // its last cell
  while (是缀(局部(0))) {
    调用(实参(0), 列头(局部(0)));
    if (真(结果())) {
      结尾接上(局部(1), 局部(2), 局部(3));
      局部(3) = 罄值();
      局部(4) = 罄值();
    } else {
      结尾接上(局部(3), 局部(4), 列头(局部(0)));
    }
    局部(0) = 列尾(局部(0));
  }
  结尾接上(局部(1), 局部(2), 局部(3));
  返回(局部(1));
} 锦码体结束

// (eq, list1, list2): the elements x of list1 with eq(x, y) false for every
// y of list2.
static 锦码体(列减体, 3, 5) {
  局部(0) = 实参(1);  // the rest of list1
  局部(3) = 罄值();   // the result's first cell
  局部(4) = 罄值();   // its last cell
  while (是缀(局部(0))) {
    局部(1) = 实参(2);             // candidates in list2
    局部(2) = 无标签爻值(false);  // an equal candidate was seen
    while (是缀(局部(1))) {
      调用(实参(0), 列头(局部(0)));
      调用(结果(), 列头(局部(1)));
      if (真(结果())) 局部(2) = 无标签爻值(true);
      局部(1) = 列尾(局部(1));
    }
    if (!真(局部(2))) 结尾接上(局部(3), 局部(4), 列头(局部(0)));
    局部(0) = 列尾(局部(0));
  }
  返回(局部(3));
} 锦码体结束

// (eq, value, list): the position of the first x with eq(x, value).
static 锦码体(查找元素序数体, 3, 2) {
  局部(0) = 实参(2);    // the elements still to compare
  局部(1) = 整数值(0);  // the position of the next one
  while (是缀(局部(0))) {
    调用(实参(0), 列头(局部(0)));
    调用(结果(), 实参(1));
    if (真(结果())) 返回(新可有(局部(1)));
    局部(0) = 列尾(局部(0));
    局部(1) = 整数值(整数(局部(1)) + 1);
  }
  返回(可无值());
} 锦码体结束

static 锦码体(查找元素序数条件体, 2, 2) {
  局部(0) = 实参(1);    // the elements still to test
  局部(1) = 整数值(0);  // the position of the next one
  while (是缀(局部(0))) {
    调用(实参(0), 列头(局部(0)));
    if (真(结果())) 返回(新可有(局部(1)));
    局部(0) = 列尾(局部(0));
    局部(1) = 整数值(整数(局部(1)) + 1);
  }
  返回(可无值());
} 锦码体结束

// (message, eq, value, list)
static 锦码体(找到元素序数体, 4, 0) {
  调用多(查找元素序数, 实参(1), 实参(2), 实参(3));
  if (是可有(结果())) 返回(字段(结果(), 0));
  抛出事故(实参(0));
} 锦码体结束

// (eq, list, pattern, replacement): at each position the pattern is
// compared as 以起否 does, pair by pair up to the shorter end; a match is
// replaced and skipped. An empty pattern matches nowhere, so the list comes
// back as it is.
static 锦码体(列查找替换体, 4, 6) {
  if (!是缀(实参(2))) 返回(实参(1));
  局部(0) = 实参(1);  // the rest of the list
  局部(1) = 罄值();   // the result's first cell
  局部(2) = 罄值();   // its last cell
  while (是缀(局部(0))) {
    局部(3) = 实参(2);            // the rest of the pattern
    局部(4) = 局部(0);            // the list beside it
    局部(5) = 无标签爻值(true);  // every pair so far equal
    while (是缀(局部(3)) && 是缀(局部(4))) {
      调用(实参(0), 列头(局部(3)));
      调用(结果(), 列头(局部(4)));
      局部(5) = 无标签爻值(真(局部(5)) && 真(结果()));
      局部(3) = 列尾(局部(3));
      局部(4) = 列尾(局部(4));
    }
    if (真(局部(5)) && !是缀(局部(3))) {
      for (锦码值 替 = 实参(3); 是缀(替); 替 = 列尾(替)) 结尾接上(局部(1), 局部(2), 列头(替));
      局部(0) = 局部(4);
    } else {
      结尾接上(局部(1), 局部(2), 列头(局部(0)));
      局部(0) = 列尾(局部(0));
    }
  }
  返回(局部(1));
} 锦码体结束

// (list, p): (the elements satisfying p, the others).
static 锦码体(条件分类体, 2, 5) {
  局部(0) = 实参(0);  // the elements still to test
  局部(1) = 罄值();   // the passing list's first cell
  局部(2) = 罄值();   // its last cell
  局部(3) = 罄值();   // the failing list's first cell
  局部(4) = 罄值();   // its last cell
  while (是缀(局部(0))) {
    调用(实参(1), 列头(局部(0)));
    if (真(结果()))
      结尾接上(局部(1), 局部(2), 列头(局部(0)));
    else
      结尾接上(局部(3), 局部(4), 列头(局部(0)));
    局部(0) = 列尾(局部(0));
  }
  返回(新元组({局部(1), 局部(3)}));
} 锦码体结束

// (first index, combine, initial, list): combine(index, x, acc) meets the
// last element first.
static 锦码体(从右折叠带序数体, 4, 3) {
  局部(0) = 列头数组(实参(3));
  局部(1) = 整数值(static_cast<int64_t>(元素数(局部(0))));  // one past the next element
  局部(2) = 实参(2);                                         // the accumulated value
  while (整数(局部(1)) > 0) {
    局部(1) = 整数值(整数(局部(1)) - 1);
    调用(实参(1), 序数加(实参(0), 整数(局部(1))));
    调用(结果(), 元素(局部(0), static_cast<uint64_t>(整数(局部(1)))));
    调用(结果(), 局部(2));
    局部(2) = 结果();
  }
  返回(局部(2));
} 锦码体结束

// (first index, combine, initial, list)
static 锦码体(从左折叠带序数体, 4, 3) {
  局部(0) = 实参(3);  // the elements still to fold
  局部(1) = 实参(0);  // the next element's index
  局部(2) = 实参(2);  // the accumulated value
  while (是缀(局部(0))) {
    调用(实参(1), 局部(1));
    调用(结果(), 列头(局部(0)));
    调用(结果(), 局部(2));
    局部(2) = 结果();
    局部(1) = 序数加(局部(1), 1);
    局部(0) = 列尾(局部(0));
  }
  返回(局部(2));
} 锦码体结束

static const 锦码定义 定义表[] = {
    定义服务<&锦码_一元素列>("一元素列", &一元素列),
    定义服务<&锦码_二元素列>("二元素列", &二元素列),
    定义服务<&锦码_三元素列>("三元素列", &三元素列),
    定义函数("头一个", &头一个, &头一个体),
    定义函数("最后一个", &最后一个, &最后一个体),
    定义柯里<&更新第N个体, 3>("更新第N个", &更新第N个),
    定义柯里<&移除重复体, 2>("移除重复", &移除重复),
    定义柯里<&找到重复体, 2>("找到重复", &找到重复),
    定义柯里<&出现重复体, 2>("出现重复", &出现重复),
    定义柯里<&拉链合并体, 2>("拉链合并", &拉链合并),
    定义柯里<&态射二体, 3>("态射二", &态射二),
    定义柯里<&全部符合二体, 3>("全部符合二", &全部符合二),
    定义柯里<&列相等体, 3>("列相等", &列相等),
    定义服务<&锦码_整数范围>("整数范围", &整数范围),
    定义柯里<&态射序号体, 2>("态射序号", &态射序号),
    定义服务<&锦码_滤出可有>("滤出可有", &滤出可有),
    定义柯里<&滤态射体, 2>("滤态射", &滤态射),
    定义柯里<&滤态射二体, 3>("滤态射二", &滤态射二),
    定义柯里<&滤态射序号体, 2>("滤态射序号", &滤态射序号),
    定义柯里<&是子集体, 3>("是子集", &是子集),
    定义柯里<&互为子集体, 3>("互为子集", &互为子集),
    定义柯里<&数出现次数体, 2>("数出现次数", &数出现次数),
    定义柯里<&元素分隔体, 2>("元素分隔", &元素分隔),
    定义柯里<&列减体, 3>("列减", &列减),
    定义柯里<&查找元素序数体, 3>("查找元素序数", &查找元素序数),
    定义柯里<&查找元素序数条件体, 2>("查找元素序数条件", &查找元素序数条件),
    定义柯里<&找到元素序数体, 4>("找到元素序数", &找到元素序数),
    定义柯里<&列查找替换体, 4>("列查找替换", &列查找替换),
    定义柯里<&条件分类体, 2>("条件分类", &条件分类),
    定义服务<&锦码_列引用前衔>("列引用前衔", &列引用前衔),
    定义服务<&锦码_以分隔符合并列>("以分隔符合并列", &以分隔符合并列),
    定义柯里<&从右折叠带序数体, 4>("从右折叠带序数", &从右折叠带序数),
    定义柯里<&从左折叠带序数体, 4>("从左折叠带序数", &从左折叠带序数),
};
登记锦码模块("标准库/数据结构/多态列工具", 定义表);

}  // namespace 标准库::数据结构::多态列工具
