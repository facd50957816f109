// The program's modules: every one of the fixed order is registered with
// its definitions in their number, reads only modules before it, and
// start-up has filled every definition's slot.
#include <iterator>
#include <map>
#include <string>

#include "测试环境.h"
#include "运行时支持库/核心/堆内部.h"
#include "运行时支持库/核心/模块.h"
#include "标准库/数据结构/多态列.h"

namespace 多态列 = 标准库::数据结构::多态列;

namespace {

// The program's inventory, the one place its modules and their definitions
// are written: the modules of its order, in that order, each with its number
// of definitions. A new module adds its line here at its place in the order,
// a new definition raises its module's count.
struct 清单项 {
  const char* 名字;
  size_t 定义数;
};
// clang-format off
const 清单项 程序清单[] = {
      {"标准库/数据结构/函数操作", 2},
      {"标准库/语言核心/不安全", 1},
      {"标准库/语言核心/内建类型", 8},
      {"标准库/语言核心/动态分类", 0},
      {"标准库/语言核心/异常", 4},
      {"标准库/语言核心/引用", 13},
      {"标准库/语言核心/续延", 1},
      {"标准库/语言核心", 6},
      {"标准库/输入输出/笔", 11},
      {"标准库/输入输出", 1},
      {"标准库/控制/惰性求值", 1},
      {"标准库/操作系统/环境变量", 1},
      {"标准库/操作系统/系统名称", 3},
      {"标准库/操作系统/进程", 1},
      {"标准库/数学运算/大小", 4},
      {"标准库/数学运算/转换", 2},
      {"标准库/数学运算/随机", 2},
      {"标准库/数据结构/可选值", 7},
      {"标准库/数据结构/字节串", 7},
      {"标准库/数据结构/小数操作", 7},
      {"标准库/数据结构/爻术", 5},
      {"标准库/数据结构/整数操作", 15},
      {"标准库/操作系统/时间", 4},
      {"标准库/数据结构/多态列", 24},
      {"标准库/数据结构/多态列工具", 33},
      {"标准库/数学运算/具体列", 2},
      {"标准库/数学运算/数组转换", 4},
      {"标准库/数学运算", 5},
      {"标准库/数据结构/字符串术", 33},
      {"标准库/数据结构/字符流术", 11},
      {"标准库/数据结构/对子术", 11},
      {"标准库/数据结构/特殊字符", 4},
      {"标准库/网络/传输控制协议", 37},
      {"标准库/网络/超文本传输协议", 25},
      {"标准库/控制/异步", 30},
      {"标准库/控制", 2},
      {"标准库/操作系统/命令行参数", 2},
      {"标准库/操作系统/子进程", 7},
      {"标准库/操作系统/文件系统", 16},
      {"标准库/数据结构/列表搜索", 6},
      {"标准库/数据结构/字典术", 15},
      {"标准库/数据结构", 25},
      {"标准库/网络/异步传输控制协议", 12},
      {"标准库/网络", 3},
      {"标准库/锦码标准内核", 169},
      {"标准库/操作系统/路径", 5},
      {"标准库/操作系统", 8},
      {"标准库/总集", 226},
      {"发布连续自举包/入口", 9},
};
// clang-format on

TEST(模块, 程序的模块次序和各模块的定义数) {
  ASSERT_EQ(锦码_模块次序.项数, std::size(程序清单));
  for (size_t k = 0; k < std::size(程序清单); ++k) {
    EXPECT_STREQ(锦码_模块次序.项[k].名字, 程序清单[k].名字) << k;
    EXPECT_EQ(锦码_模块次序.项[k].定义数, 程序清单[k].定义数) << 程序清单[k].名字;
  }
}

// Each module's table comes from the list its handle counts, and
// registration has held it to that count; here every module of the order
// must be present.
TEST(模块, 次序中的每个模块已登记且槽位互不相同) {
  for (size_t k = 0; k < 锦码_模块次序.项数; ++k) {
    const char* 名字 = 锦码_模块次序.项[k].名字;
    const 锦码模块* 模块 = 锦码_查找模块(名字);
    ASSERT_NE(模块, nullptr) << 名字;
    EXPECT_EQ(模块->定义数, 锦码_模块次序.项[k].定义数) << 名字;
    for (size_t i = 0; i < 模块->定义数; ++i) {
      for (size_t j = 0; j < i; ++j) EXPECT_NE(模块->定义[i].槽, 模块->定义[j].槽) << 名字 << " " << 模块->定义[i].名字;
    }
  }
}

// A module is found by its whole name only.
TEST(模块, 只按完整的名字找到模块) {
  for (const char* 名字 : {"", "标准库", "标准库/数据结构/多态", "标准库/数据结构/多态列 ", "标准库/数据结构/多态列/",
                           "发布连续自举包/入口x"})
    EXPECT_EQ(锦码_查找模块(名字), nullptr) << 名字;
  const 锦码模块* 模块 = 锦码_查找模块("标准库/数据结构/多态列");
  ASSERT_NE(模块, nullptr);
  EXPECT_STREQ(模块->名字, "标准库/数据结构/多态列");
}

// A module outside the order, or one registered a second time, stops the
// program with its name.
TEST(模块, 次序外或重复登记的模块使程序停止) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  static const 锦码模块 次序外{"标准库/不存在", nullptr, 0};
  static const 锦码模块 重复{"标准库/数据结构/多态列", nullptr, 24};
  for (const 锦码模块* 模块 : {&次序外, &重复})
    EXPECT_EXIT(锦码_登记模块(模块), testing::ExitedWithCode(1),
                std::string("模块未列入初始化次序或重复登记：") + 模块->名字 + "\n(.|\n)*模块登记失败");
}

// One root for the outermost handler and one per definition: the tests'
// start-up leaves out the program's own module (the last).
TEST(模块, 启动登记的根数) {
  size_t 库定义数 = 0;
  for (size_t k = 0; k + 1 < 锦码_模块次序.项数; ++k) 库定义数 += 锦码_模块次序.项[k].定义数;
  EXPECT_EQ(启动后根数, static_cast<int32_t>(1 + 库定义数));
}

// A definition that copies another slot, or makes a closure of its code,
// reads one filled before it: of a module initialised earlier, or earlier
// in its own module.
TEST(模块, 重导只读先填好的槽) {
  std::map<const 锦码值*, std::pair<size_t, size_t>> 槽所在;
  for (size_t k = 0; k < 锦码_模块次序.项数; ++k) {
    const 锦码模块* 模块 = 锦码_查找模块(锦码_模块次序.项[k].名字);
    for (size_t i = 0; 模块 && i < 模块->定义数; ++i) 槽所在[模块->定义[i].槽] = {k, i};
  }
  for (size_t k = 0; k < 锦码_模块次序.项数; ++k) {
    const 锦码模块* 模块 = 锦码_查找模块(锦码_模块次序.项[k].名字);
    for (size_t i = 0; 模块 && i < 模块->定义数; ++i) {
      const 锦码定义& 定义 = 模块->定义[i];
      if (定义.做法 != 定义做法::复制 && 定义.做法 != 定义做法::同体) continue;
      ASSERT_TRUE(槽所在.count(定义.源)) << 模块->名字 << " " << 定义.名字;
      EXPECT_LT(槽所在[定义.源], std::make_pair(k, i)) << 模块->名字 << " " << 定义.名字;
    }
  }
}

// What an aggregate's entries hold: null for a sub-module, the type's value
// for one that shares its name with a type, a copy of the source slot for a
// re-export, and a fresh closure of the source's code for a type descriptor
// or constructor function.
const 锦码定义* 找定义(const char* 模块名, const char* 定义名) {
  const 锦码模块* 模块 = 锦码_查找模块(模块名);
  for (size_t i = 0; 模块 && i < 模块->定义数; ++i)
    if (std::string(模块->定义[i].名字) == 定义名) return &模块->定义[i];
  return nullptr;
}

TEST(模块, 聚合的条目) {
  enum 应为 { 空, 类型, 副本, 新闭包 };
  const struct {
    const char* 模块名;
    const char* 定义名;
    应为 内容;
  } 例[] = {
      {"标准库/网络", "超文本传输协议", 空}, {"标准库/数据结构", "字节串", 类型},
      {"标准库/数据结构", "态射", 副本},     {"标准库/数据结构", "缀", 新闭包},
      {"标准库/锦码标准内核", "列", 新闭包}, {"标准库/锦码标准内核", "打印行", 副本},
      {"标准库/总集", "锦码标准内核", 空},   {"标准库/总集", "可有", 新闭包},
      {"标准库/总集", "读文件", 副本},
  };
  for (const auto& 一例 : 例) {
    const 锦码定义* 定义 = 找定义(一例.模块名, 一例.定义名);
    ASSERT_NE(定义, nullptr) << 一例.模块名 << " " << 一例.定义名;
    锦码值 值 = *定义->槽;
    switch (一例.内容) {
      case 空:
        EXPECT_EQ(值.标签, 空值().标签) << 一例.定义名;
        break;
      case 类型:
        EXPECT_EQ(值.标签, 无参类型描述().标签) << 一例.定义名;
        break;
      case 副本:
        EXPECT_EQ(值.载荷, 定义->源->载荷) << 一例.定义名;
        break;
      case 新闭包:
        EXPECT_NE(值.载荷, 定义->源->载荷) << 一例.定义名;
        EXPECT_EQ(闭包代码(值), 闭包代码(*定义->源)) << 一例.定义名;
        break;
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

// A collection moves the closures the library's definitions hold and
// updates every slot: each function definition's closure is in the new
// block afterwards, and calls through a slot still work.
TEST(模块, 回收后定义槽指向新块中的闭包) {
  uint64_t 原址 = 多态列::长度.载荷;
  锦码_强制垃圾回收();
  for (size_t k = 0; k + 1 < 锦码_模块次序.项数; ++k) {
    const 锦码模块* 模块 = 锦码_查找模块(锦码_模块次序.项[k].名字);
    for (size_t i = 0; 模块 && i < 模块->定义数; ++i) {
      const 锦码定义& 定义 = 模块->定义[i];
      if (定义.做法 != 定义做法::函数) continue;
      EXPECT_TRUE(槽址(*定义.槽) >= 当前堆 && 槽址(*定义.槽) < 锦码_当前分配指针) << 模块->名字 << " " << 定义.名字;
    }
  }
  EXPECT_NE(多态列::长度.载荷, 原址);
  EXPECT_EQ(整数(应用(多态列::长度, {新缀(整数值(1), 新缀(整数值(2), 罄值()))})), 2);
}

}  // namespace
