// Building, mapping and folding a list of a million integers through the
// library's closures. Prints each round's times and the best of each.
#include "基准公用.h"
#include "标准库/数据结构/多态列.h"

namespace 列 = 标准库::数据结构::多态列;

static constexpr int64_t 元素个数 = 1000000;
static constexpr int 轮数 = 5;

锦码体(恒等体, 实参名(值), 局部名())
  返回(实参(值));
锦码体结束

// The increment closure: [code, step].
锦码体(增量体, 实参名(数), 局部名(), 捕获名(步长))
  返回(整数值(整数(实参(数)) + 整数(捕获(步长))));
锦码体结束

锦码体(加体, 实参名(数, 累积), 局部名())
  返回(整数值(整数(实参(数)) + 整数(实参(累积))));
锦码体结束

// The lists live here between calls, where the collector finds them.
static 锦码值 原列, 新列;

int main(int argc, char** argv) {
  启动基准运行时(argc, argv);
  锦码_登记垃圾回收根(静态对象指针(&原列));
  锦码_登记垃圾回收根(静态对象指针(&新列));

  double 最佳[3] = {1e9, 1e9, 1e9};
  int64_t 和 = 0;
  for (int 轮 = 1; 轮 <= 轮数; ++轮) {
    double 本轮[3] = {
        用时([] {
          原列 = 锦码_调用闭包(列::打表, {整数值(元素个数), 新闭包<恒等体>()});
        }),
        用时([] {
          新列 = 锦码_调用闭包(列::态射, {原列, 新闭包<增量体>(整数值(1))});
        }),
        用时([&] {
          和 = 整数(锦码_调用闭包(列::从左折叠, {新函数<加体>(), 整数值(0), 新列}));
        }),
    };
    printf("第 %d 轮：打表 %.1f ms，态射 %.1f ms，从左折叠 %.1f ms\n", 轮, 本轮[0] * 1e3, 本轮[1] * 1e3, 本轮[2] * 1e3);
    for (int i = 0; i < 3; ++i)
      if (本轮[i] < 最佳[i]) 最佳[i] = 本轮[i];
  }
  printf("最佳（%lld 个元素）：打表 %.1f ms，态射 %.1f ms，从左折叠 %.1f ms\n", static_cast<long long>(元素个数),
         最佳[0] * 1e3, 最佳[1] * 1e3, 最佳[2] * 1e3);
  // The sum of 1 ... n, so the work cannot be skipped.
  if (和 != 元素个数 * (元素个数 + 1) / 2) {
    fprintf(stderr, "从左折叠的结果不对：%lld\n", static_cast<long long>(和));
    return 1;
  }
  return 0;
}
