/*
 * Checks what programs see of their process: arguments, environment variables, system name and
 * exit status. The argument tests share two globals, which the fixture saves on construction and
 * puts back in TearDown, so each test can overwrite them freely.
 */
#include <cstdlib>
#include <vector>

#include "测试环境.h"
#include "标准库/操作系统/命令行参数.h"
#include "标准库/操作系统/环境变量.h"
#include "标准库/操作系统/系统名称.h"
#include "标准库/操作系统/进程.h"
#include "运行时支持库/核心/启动.h"

namespace 命令行 = 标准库::操作系统::命令行参数;
namespace 系统 = 标准库::操作系统::系统名称;

// Puts another argument vector in place of the test process's own for the
// extent of one test.
class 命令行参数 : public testing::Test {
 protected:
  // Keeps only a pointer into 向量, which must stay alive and unresized while the arguments are
  // read.
  void 换上(std::vector<char*>& 向量, int32_t 数量) {
    全局参数值 = 向量.data();
    全局参数数量 = 数量;
  }
  void TearDown() override {
    全局参数数量 = 原数量;
    全局参数值 = 原值;
  }
  int32_t 原数量 = 全局参数数量;
  char** 原值 = 全局参数值;
};

static std::vector<std::string> 参数文本() {
  std::vector<std::string> 所得;
  for (锦码值 列 = 应用(命令行::获取参数, {空值()}); 是缀(列); 列 = 列尾(列)) 所得.push_back(文本(列头(列)));
  return 所得;
}

TEST_F(命令行参数, 程序名与参数指向参数内存) {
  char 名[] = "./工具", 甲[] = "--publish", 乙[] = "";
  std::vector<char*> 向量{名, 甲, 乙, nullptr};
  换上(向量, 3);
  锦码值 程序名 = 应用(命令行::获取程序名, {空值()});
  EXPECT_EQ(种类(程序名), static_cast<uint64_t>(静态字节串类));
  // Compares addresses, not text: the string must point into the argument memory itself.
  EXPECT_EQ(串字节(程序名), 名);
  EXPECT_EQ(文本(程序名), "./工具");
  锦码值 首个 = 列头(应用(命令行::获取参数, {空值()}));
  EXPECT_EQ(串字节(首个), 甲);
  EXPECT_EQ(参数文本(), (std::vector<std::string>{"--publish", ""}));
}

TEST_F(命令行参数, 没有参数给空列) {
  char 名[] = "工具";
  std::vector<char*> 向量{名, nullptr};
  换上(向量, 1);
  EXPECT_EQ(应用(命令行::获取参数, {空值()}).标签, 罄值().标签);
  EXPECT_EQ(文本(应用(命令行::获取程序名, {空值()})), "工具");
}

TEST_F(命令行参数, 空向量给空程序名) {
  std::vector<char*> 向量{nullptr};
  换上(向量, 0);
  EXPECT_EQ(文本(应用(命令行::获取程序名, {空值()})), "");
  EXPECT_TRUE(参数文本().empty());
}

TEST_F(命令行参数, 运行时标记不在参数中) {
  char 名[] = "工具", 标记[] = "@锦码:启用性能分析=1", 甲[] = "--publish";
  std::vector<char*> 向量{名, 标记, 甲, nullptr};
  // This call, not 换上, sets the globals here; TearDown still restores them.
  锦码_隐藏运行时标记(3, 向量.data());
  EXPECT_EQ(文本(应用(命令行::获取程序名, {空值()})), "工具");
  EXPECT_EQ(参数文本(), std::vector<std::string>{"--publish"});
}

TEST(环境变量, 已设置空值与未设置有别) {
  struct 例 {
    const char* 值;  // nullptr: unset
    bool 有;
  } 表[] = {{"甲乙", true}, {"", true}, {nullptr, false}};
  for (const 例& e : 表) {
    if (e.值)
      setenv("锦码测试变量", e.值, 1);
    else
      unsetenv("锦码测试变量");
    锦码值 r = 应用(标准库::操作系统::环境变量::获取环境变量, {静态串("锦码测试变量")});
    // Element 0 alone tells set from unset, since the text is "" both for an empty value and for a
    // missing one.
    EXPECT_EQ(真(元素(r, 0)), e.有);
    EXPECT_EQ(文本(元素(r, 1)), e.值 ? e.值 : "");
  }
}

TEST(系统名称, 恰有一个为阳) {
  bool Windows = 真(应用(系统::当前系统是微软Windows, {空值()}));
  bool MacOS = 真(应用(系统::当前系统是苹果MacOS, {空值()}));
  bool Linux = 真(应用(系统::当前系统是Linux, {空值()}));
  // The bools add as integers, so a sum of 1 rules out both no match and two matches.
  EXPECT_EQ(Windows + MacOS + Linux, 1);
#if defined(__linux__)
  EXPECT_TRUE(Linux);
#endif
}

TEST(进程死亡, 退出状态取低位) {
  struct 例 {
    int64_t 状态;
    // The parent sees the low eight bits: 256 becomes 0 and -1 becomes 255. EXPECT_EXIT runs the
    // call in a child process, so the test itself survives.
    int 父进程所见;
  } 表[] = {{3, 3}, {0, 0}, {256, 0}, {-1, 255}};
  for (const 例& e : 表)
    EXPECT_EXIT(应用(标准库::操作系统::进程::退出, {整数值(e.状态)}), testing::ExitedWithCode(e.父进程所见), "")
        << e.状态;
}
