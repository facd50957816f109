// Allocation under a small heap: many short-lived lists, a window of them
// kept live, so that the collector runs many times.
#include <cstdlib>

#include "基准公用.h"
#include "运行时支持库/核心/堆内部.h"

// Builds 列数 lists of 1000 cells each; every list replaces one of the 64
// slots of the live 窗口 (an array), so about 64000 cells stay live while
// the rest becomes garbage.
锦码体(分配循环体, 实参名(列数), 局部名(已建列数), 捕获名(窗口, 逐列调用))
  局部(已建列数) = 整数值(0);
  while (整数(局部(已建列数)) < 整数(实参(列数))) {
    {
      锦码值 列 = 罄值();
      for (int i = 0; i < 1000; ++i) 列 = 新缀(整数值(i), 列);
      元素(捕获(窗口), static_cast<uint64_t>(整数(局部(已建列数)) % 64)) = 列;
    }
    // A call per list: the point where a collection may run.
    调用(捕获(逐列调用), 局部(已建列数));
    局部(已建列数) = 整数值(整数(局部(已建列数)) + 1);
  }
  返回(局部(已建列数));
锦码体结束

锦码体(恒等体, 实参名(值), 局部名())
  返回(实参(值));
锦码体结束

int main(int argc, char** argv) {
  setenv("QL_GC_INITIAL_HEAP_SIZE_MB", "16", 0);
  启动基准运行时(argc, argv);
  const int64_t 列数 = 200000;
  uint64_t 回收前 = 锦码_垃圾回收次数();
  double 用时 = 最佳用时(3, [&] {
    锦码值* 窗口 = 分配槽位(64);
    锦码值 循环 = 新闭包<分配循环体>(元组引用(窗口, 64), 新闭包<恒等体>());
    锦码_调用闭包(循环, {整数值(列数)});
  });
  uint64_t 回收次数 = (锦码_垃圾回收次数() - 回收前) / 3;
  printf("分配 %lld 个千格列（共 %.1f 亿格），最佳 %.3f 秒，每格 %.2f 纳秒，每轮约 %llu 次垃圾回收\n",
         static_cast<long long>(列数), static_cast<double>(列数) * 1000 / 1e8, 用时,
         用时 * 1e9 / (static_cast<double>(列数) * 1000), static_cast<unsigned long long>(回收次数));
  return 0;
}
