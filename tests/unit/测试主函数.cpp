#include <gtest/gtest.h>

#include "测试环境.h"
#include "运行时支持库/核心/堆内部.h"
#include "运行时支持库/核心/启动.h"
#include "运行时支持库/核心/模块.h"

int32_t 启动后根数;

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Death tests re-run this binary; the runtime must come up the same way.
  static char 程序名[] = "锦码单元测试";
  static char* 实参[] = {程序名, nullptr};
  锦码_初始化运行时(1, 实参);
  锦码_运行程序入口(false);
  启动后根数 = 锦码_垃圾回收根数量();
  return RUN_ALL_TESTS();
}
