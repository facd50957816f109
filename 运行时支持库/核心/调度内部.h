// The core's own side of the call protocol: the dispatch loop, the exit
// continuation, the check before the calls the core itself makes, and the
// raw closure maker of the runtime's own closures. Only the core's sources
// include it (tests/tools/layers.py checks).
#pragma once

#include "堆.h"
#include "调用协议.h"
#include "锦码值.h"

// Runs bodies from 起点 until one hands back a null body (the exit
// continuation does).
void 锦码_运行调度循环(跳转 起点);
跳转 锦码程序退出续延(锦码值* 帧);

inline void 锦码_调用前检查(锦码值* 被调帧, int 已填槽数) {
  if (锦码_须先回收(被调帧)) [[unlikely]]
    锦码_函数调用前垃圾回收(被调帧, 已填槽数);
}

// A closure of the code 体 alone, for the runtime's own closures, whose code
// is an entry already made (a definition's first application).
inline 锦码值 锦码_新闭包(函数体 体) {
  锦码值* 槽 = 分配槽位(1);
  槽[0] = 函数指针(体);
  return 元组引用(槽, 1);
}
