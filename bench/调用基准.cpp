// Closure calls through the call protocol: a loop in one frame calling a
// one-argument closure, and a chain of tail calls.
#include "基准公用.h"

锦码体(加一体, 实参名(数), 局部名())
  返回(整数值(整数(实参(数)) + 1));
锦码体结束

// Calls 步进 次数 times, feeding each result to the next call.
锦码体(调用循环体, 实参名(次数), 局部名(计数), 捕获名(步进))
  局部(计数) = 整数值(0);
  while (整数(局部(计数)) < 整数(实参(次数))) {
    调用(捕获(步进), 局部(计数));
    局部(计数) = 结果();
  }
  返回(局部(计数));
锦码体结束

锦码体(尾调用倒数体, 实参名(剩余), 局部名())
  if (整数(实参(剩余)) == 0) 返回(整数值(0));
  尾调用(本闭包(), 整数值(整数(实参(剩余)) - 1));
锦码体结束

int main(int argc, char** argv) {
  启动基准运行时(argc, argv);
  const int64_t n = 50000000;
  double 调用用时 = 最佳用时(5, [&] {
    锦码值 循环 = 新闭包<调用循环体>(新闭包<加一体>());
    锦码_调用闭包(循环, {整数值(n)});
  });
  double 尾调用用时 = 最佳用时(5, [&] { 锦码_调用闭包(新闭包<尾调用倒数体>(), {整数值(n)}); });
  printf("闭包调用并返回：%lld 次，最佳 %.3f 秒，每次 %.2f 纳秒\n", static_cast<long long>(n), 调用用时,
         调用用时 * 1e9 / static_cast<double>(n));
  printf("尾调用：%lld 次，最佳 %.3f 秒，每次 %.2f 纳秒\n", static_cast<long long>(n), 尾调用用时,
         尾调用用时 * 1e9 / static_cast<double>(n));
  return 0;
}
