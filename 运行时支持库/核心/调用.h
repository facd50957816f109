// The dispatch loop, for start-up and for 锦码_调用闭包.
#pragma once

#include "锦码.h"

// Runs bodies from 起点 until one hands back a null body (the exit
// continuation does).
void 锦码_运行调度循环(跳转 起点);
