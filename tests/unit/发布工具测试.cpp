// The release tool's text helpers, in-process. The tests' start-up leaves
// the tool's module out (its last definition runs the tool), so its function
// definitions are made here the way the module initialiser makes them.
#include <string>

#include "测试环境.h"
#include "发布连续自举包/入口.h"
#include "运行时支持库/核心/模块.h"
#include "运行时支持库/核心/调度内部.h"

namespace 入口 = 发布连续自举包::入口;

namespace {

void 准备发布工具的函数定义() {
  static bool 已准备 = false;
  if (已准备) return;
  const 锦码模块* 模块 = 锦码_查找模块("发布连续自举包/入口");
  for (size_t i = 0; i < 模块->定义数; ++i) {
    const 锦码定义& 定义 = 模块->定义[i];
    if (定义.做法 != 定义做法::函数) continue;
    锦码_登记垃圾回收根(静态对象指针(定义.槽));
    *定义.槽 = 锦码_新闭包(定义.体);
  }
  已准备 = true;
}

TEST(发布工具, 去除末尾换行只去掉一个换行) {
  准备发布工具的函数定义();
  const std::pair<std::string, std::string> 用例[] = {
      {"", ""},       {"\n", ""},         {"a\n\n", "a\n"},           {"a\r\n", "a\r"},
      {"abc", "abc"}, {"qlbs\n", "qlbs"}, {"中文内容\n", "中文内容"}, {"\na", "\na"},
  };
  for (const auto& [输入, 期望] : 用例) EXPECT_EQ(文本(应用(入口::去除末尾换行, {串(输入)})), 期望) << 输入;
}

TEST(发布工具, 命令失败文字依次接上两种输出) {
  准备发布工具的函数定义();
  锦码值 三元组 = 新元组({爻值(false), 串("out\n"), 串("err\n")});
  EXPECT_EQ(文本(应用(入口::命令失败文字, {静态串("前缀"), 三元组})), "前缀\n标准输出：out\n\n错误输出：err\n");
}

TEST(发布工具, 查询失败的异常带上程序名和两种输出) {
  准备发布工具的函数定义();
  锦码值 实参列 = 锦码_值转列(nullptr, 0);
  结局 局 = 尝试应用(入口::取得命令输出, {静态串("false"), 实参列});
  ASSERT_TRUE(局.抛出);
  EXPECT_EQ(文本(局.值), "命令执行失败：false\n标准输出：\n错误输出：");
}

TEST(发布工具, 查询成功时去掉输出末尾的一个换行) {
  准备发布工具的函数定义();
  锦码值 实参们[] = {静态串("-c"), 静态串("printf 'x\\n\\n'; echo 忽略 >&2")};
  结局 局 = 尝试应用(入口::取得命令输出, {静态串("sh"), 锦码_值转列(实参们, 2)});
  ASSERT_FALSE(局.抛出);
  EXPECT_EQ(文本(局.值), "x\n");
}

}  // namespace
