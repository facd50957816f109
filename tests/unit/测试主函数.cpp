#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>

#include "测试环境.h"
#include "运行时支持库/核心/堆内部.h"
#include "运行时支持库/核心/启动.h"
#include "运行时支持库/核心/模块.h"

int32_t 启动后根数;

// A death test that must see the runtime start under an address-space limit
// names it in MiB for the process it re-runs, which takes it on before the
// runtime comes up.
static void 按设置限制地址空间() {
  const char* 兆 = getenv("QL_TEST_ADDRESS_SPACE_MB");
  if (!兆) return;
  const rlimit 上限 = {static_cast<rlim_t>(strtoull(兆, nullptr, 10)) << 20, RLIM_INFINITY};
  setrlimit(RLIMIT_AS, &上限);
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  按设置限制地址空间();
  // Death tests re-run this binary; the runtime must come up the same way.
  static char 程序名[] = "锦码单元测试";
  static char* 实参[] = {程序名, nullptr};
  锦码_初始化运行时(1, 实参);
  锦码_运行程序入口(false);
  启动后根数 = 锦码_垃圾回收根数量();
  return RUN_ALL_TESTS();
}
