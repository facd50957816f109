// Four classic workloads, laid out the way the compiler lays out a module:
// every function is a closure in a global slot registered as a collector
// root, a recursive function calls itself through its slot, functions of two
// arguments are curried, and the lists are mapped and folded by the
// library's 态射 and 从左折叠. The same four are written for other languages
// in bench/peers/, whose script times them side by side.
//
//   经典负载 fib     fib 32, doubly recursive                      2178309
//   经典负载 loop    a curried tail-recursive count to 2·10^8      19999999900000000
//   经典负载 lists   20 rounds of build, map (+1), fold (+)        500000500000
//   经典负载 trees   a long-lived tree of depth 16 and 40 trees    21102551
//                    of depth 18, their nodes counted
//
// A second argument sets the workload's size: fib's n, the loop's count,
// the rounds of lists or of trees. The peers' script runs two sizes under
// cachegrind to count the instructions of one unit of work.
//
// The program prints the workload's answer and nothing else.
#include "基准公用.h"
#include "负载参数.h"
#include "标准库/数据结构/多态列.h"

namespace 列 = 标准库::数据结构::多态列;

// The module's definitions, in its order.
static 锦码值 斐波那契, 计数, 建列, 加一, 加, 列轮次, 造树, 数节点, 树轮次;

// ---------------------------------------------------------------------------
// fib n = if n < 2 then n else fib (n - 1) + fib (n - 2)
// ---------------------------------------------------------------------------
锦码体(斐波那契体, 实参名(项), 局部名(前项值))
  if (整数(实参(项)) < 2) 返回(实参(项));
  调用(斐波那契, 整数值(整数(实参(项)) - 1));
  局部(前项值) = 结果();
  调用(斐波那契, 整数值(整数(实参(项)) - 2));
  返回(整数值(整数(局部(前项值)) + 整数(结果())));
锦码体结束

// ---------------------------------------------------------------------------
// count i acc = if i < 200000000 then count (i + 1) (acc + i) else acc
// ---------------------------------------------------------------------------
static int64_t 计数上限 = 200000000;

锦码体(计数体, 实参名(序, 和), 局部名())
  if (整数(实参(序)) < 计数上限) 尾调用多(计数, 整数值(整数(实参(序)) + 1), 整数值(整数(实参(和)) + 整数(实参(序))));
  返回(实参(和));
锦码体结束

// ---------------------------------------------------------------------------
// build i acc = if i < 0 then acc else build (i - 1) (i :: acc)
// rounds k last = if k = 0 then last
//                 else rounds (k - 1) (fold (+) 0 (map (+1) (build 999999 [])))
// ---------------------------------------------------------------------------
static constexpr int64_t 列元素数 = 1000000;

锦码体(建列体, 实参名(序, 已建), 局部名())
  if (整数(实参(序)) < 0) 返回(实参(已建));
  尾调用多(建列, 整数值(整数(实参(序)) - 1), 新缀(实参(序), 实参(已建)));
锦码体结束

锦码体(加一体, 实参名(值), 局部名())
  返回(整数值(整数(实参(值)) + 1));
锦码体结束

锦码体(加体, 实参名(甲, 乙), 局部名())
  返回(整数值(整数(实参(甲)) + 整数(实参(乙))));
锦码体结束

锦码体(列轮次体, 实参名(余轮, 上次和), 局部名())
  if (整数(实参(余轮)) == 0) 返回(实参(上次和));
  调用多(建列, 整数值(列元素数 - 1), 罄值());
  调用多(列::态射, 结果(), 加一);
  调用多(列::从左折叠, 加, 整数值(0), 结果());
  尾调用多(列轮次, 整数值(整数(实参(余轮)) - 1), 结果());
锦码体结束

// ---------------------------------------------------------------------------
// type tree = Empty | Node of tree * tree
// make d = if d = 0 then Node (Empty, Empty) else Node (make (d - 1), make (d - 1))
// count Empty = 0 | count (Node (l, r)) = 1 + count l + count r
// rounds k sum = if k = 0 then sum else rounds (k - 1) (sum + count (make 18))
// main = let long_lived = make 16 in rounds 40 0 + count long_lived
// ---------------------------------------------------------------------------
static constexpr uint64_t 空树序号 = 1, 节点序号 = 2;
static constexpr int64_t 轮树深度 = 18, 长寿树深度 = 16;

static 锦码值 新节点(锦码值 左, 锦码值 右) {
  锦码值* 槽 = 分配槽位(2);
  槽[0] = 左;
  槽[1] = 右;
  return 构造器引用(槽, 节点序号, 2);
}

锦码体(造树体, 实参名(深度), 局部名(左子树))
  if (整数(实参(深度)) == 0) 返回(新节点(无字段构造器(空树序号), 无字段构造器(空树序号)));
  调用(造树, 整数值(整数(实参(深度)) - 1));
  局部(左子树) = 结果();
  调用(造树, 整数值(整数(实参(深度)) - 1));
  返回(新节点(局部(左子树), 结果()));
锦码体结束

锦码体(数节点体, 实参名(树), 局部名(左数))
  if (构造序号(实参(树)) == 空树序号) 返回(整数值(0));
  调用(数节点, 字段(实参(树), 0));
  局部(左数) = 结果();
  调用(数节点, 字段(实参(树), 1));
  返回(整数值(1 + 整数(局部(左数)) + 整数(结果())));
锦码体结束

锦码体(树轮次体, 实参名(余轮, 已数), 局部名())
  if (整数(实参(余轮)) == 0) 返回(实参(已数));
  调用(造树, 整数值(轮树深度));
  调用(数节点, 结果());
  尾调用多(树轮次, 整数值(整数(实参(余轮)) - 1), 整数值(整数(实参(已数)) + 整数(结果())));
锦码体结束

// ---------------------------------------------------------------------------
// The top-level expressions, each applied to the workload's size
// ---------------------------------------------------------------------------
锦码体(斐波那契负载体, 实参名(项), 局部名())
  尾调用(斐波那契, 实参(项));
锦码体结束

锦码体(计数负载体, 实参名(上限), 局部名())
  计数上限 = 整数(实参(上限));
  尾调用多(计数, 整数值(0), 整数值(0));
锦码体结束

锦码体(列负载体, 实参名(轮数), 局部名())
  尾调用多(列轮次, 实参(轮数), 整数值(0));
锦码体结束

锦码体(树负载体, 实参名(轮数), 局部名(长寿树, 轮数和))
  调用(造树, 整数值(长寿树深度));
  局部(长寿树) = 结果();
  调用多(树轮次, 实参(轮数), 整数值(0));
  局部(轮数和) = 结果();
  调用(数节点, 局部(长寿树));
  返回(整数值(整数(局部(轮数和)) + 整数(结果())));
锦码体结束

static void 定义模块() {
  定义根函数<斐波那契体>(&斐波那契);
  定义根函数<计数体>(&计数);
  定义根函数<建列体>(&建列);
  定义根函数<加一体>(&加一);
  定义根函数<加体>(&加);
  定义根函数<列轮次体>(&列轮次);
  定义根函数<造树体>(&造树);
  定义根函数<数节点体>(&数节点);
  定义根函数<树轮次体>(&树轮次);
}

struct 负载 {
  const char* 名字;
  锦码值 (*造顶层)();
  int64_t 规模;
};
static constexpr 负载 负载表[] = {
    {"fib", &新闭包<斐波那契负载体>, 32},
    {"loop", &新闭包<计数负载体>, 200000000},
    {"lists", &新闭包<列负载体>, 20},
    {"trees", &新闭包<树负载体>, 40},
};

int main(int argc, char** argv) {
  int64_t 规模 = 0;
  const 负载* 选中 = 选定负载(argc, argv, 负载表, &规模);
  if (!选中) return 负载用法(argv[0], 负载表);
  启动基准运行时(argc, argv);
  定义模块();
  锦码值 答案 = 锦码_调用闭包(选中->造顶层(), {整数值(规模)});
  printf("%lld\n", static_cast<long long>(整数(答案)));
  return 0;
}
