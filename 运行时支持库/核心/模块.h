// Start-up's view of the modules.
#pragma once

#include "锦码.h"

// Builds the first frame and runs every registered module's initialiser in
// the fixed order; without 含程序模块 the release tool's module (the last)
// is left out, which is how tests and benchmarks bring up the library.
void 锦码_运行程序入口(bool 含程序模块);

const 锦码模块* 锦码_查找模块(const char* 名字);
