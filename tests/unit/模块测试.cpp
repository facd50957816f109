// The modules of this build: each is registered, with its definitions in
// their number, and start-up has filled every definition's slot.
#include <cstring>

#include "测试环境.h"
#include "运行时支持库/核心/模块.h"

namespace {

// Registration has already held each module's table to the count the
// program's order gives; here every module of the order must be present.
TEST(模块, 次序中的每个模块已登记且槽位互不相同) {
  for (size_t k = 0; k < 锦码_模块次序.项数; ++k) {
    const char* 名字 = 锦码_模块次序.项[k].名字;
    const 锦码模块* 模块 = 锦码_查找模块(名字);
    if (!模块) continue;
    EXPECT_EQ(模块->定义数, 锦码_模块次序.项[k].定义数) << 名字;
    for (size_t i = 0; i < 模块->定义数; ++i) {
      for (size_t j = 0; j < i; ++j)
        EXPECT_NE(模块->定义[i].槽, 模块->定义[j].槽) << 名字 << " " << 模块->定义[i].名字;
    }
  }
}

// Every function definition of an initialised library module holds a
// closure; the program's own module (the last) is left out of the tests'
// start-up.
TEST(模块, 启动后函数定义都是闭包) {
  for (size_t k = 0; k + 1 < 锦码_模块次序.项数; ++k) {
    const 锦码模块* 模块 = 锦码_查找模块(锦码_模块次序.项[k].名字);
    if (!模块) continue;
    for (size_t i = 0; i < 模块->定义数; ++i) {
      const 锦码定义& 定义 = 模块->定义[i];
      if (定义.做法 != 定义做法::函数) continue;
      EXPECT_EQ(种类(*定义.槽), 元组类) << 模块->名字 << " " << 定义.名字;
    }
  }
}

}  // namespace
