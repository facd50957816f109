// A body whose local's address escapes to a function it calls, so that no
// compiler may turn its entry's transfer to the next body into a jump (the
// next body could still reach the local). The build's tail-jump check
// (tail_jumps.py) must find its entry calling instead; the program itself is
// never run.
#include <cstdint>

#include "锦码.h"

[[gnu::noinline]] static void 露出(const volatile int64_t* 处) { asm volatile("" : : "r"(处) : "memory"); }

锦码体(露址倒数体, 实参名(剩余), 局部名())
  volatile int64_t 副本 = 整数(实参(剩余));
  露出(&副本);
  if (副本 == 0) 返回(整数值(0));
  尾调用(本闭包(), 整数值(副本 - 1));
锦码体结束

int main() {
  函数体 volatile 入口 = 锦码_进入<露址倒数体>;
  return 入口 == nullptr;
}
