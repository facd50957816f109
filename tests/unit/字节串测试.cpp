#include "测试环境.h"
#include "标准库/数据结构/字节串.h"

namespace 字节 = 标准库::数据结构::字节串;

static int64_t 长度(锦码值 b) { return 整数(应用(字节::字节串长度, {b})); }
static int64_t 取字节(锦码值 b, int64_t i) { return 整数(应用(字节::字节串取字节, {b, 整数值(i)})); }

// Strings kept across calls live in the tests' roots.
TEST(字节串, 空字节串每次新建) {
  锦码值& 甲 = 测试根(0);
  锦码值& 乙 = 测试根(1);
  甲 = 应用(字节::空字节串, {整数值(7)});
  乙 = 应用(字节::空字节串, {空值()});
  EXPECT_EQ(长度(甲), 0);
  EXPECT_EQ(种类(甲), static_cast<uint64_t>(堆字节串类));
  EXPECT_NE(甲.载荷, 乙.载荷);
}

TEST(字节串, 单字节串与取字节) {
  for (int64_t b : {0, 200, 255}) {
    锦码值& 串 = 测试根(0);
    串 = 应用(字节::单字节串, {整数值(b)});
    EXPECT_EQ(长度(串), 1);
    EXPECT_EQ(取字节(串, 0), b);
  }
}

TEST(字节串, 字符串原样当作字节串) {
  锦码值 文 = 静态串("中文字");
  锦码值 串 = 应用(字节::字符串转字节串, {文});
  EXPECT_EQ(串.载荷, 文.载荷);
  EXPECT_EQ(长度(串), 9);
  EXPECT_EQ(取字节(串, 0), 0xE4);
}

TEST(字节串, 拼接保留零字节) {
  锦码值& 空 = 测试根(0);
  锦码值& 空空 = 测试根(1);
  空 = 应用(字节::空字节串, {空值()});
  空空 = 应用(字节::拼接字节串, {空, 空});
  EXPECT_EQ(长度(空空), 0);
  EXPECT_NE(空空.载荷, 空.载荷);

  锦码值 串 = 应用(字节::拼接字节串, {新堆串("a\0b", 3), 静态串("\0c", 2)});
  EXPECT_EQ(文本(串), std::string("a\0b\0c", 5));
  锦码值 前空 = 应用(字节::拼接字节串, {空, 静态串("xy")});
  EXPECT_EQ(文本(前空), "xy");
}

TEST(字节串死亡, 取字节越界) {
  EXPECT_EXIT(取字节(静态串("ab"), 2), testing::ExitedWithCode(1), "字节串取字节：序数越界");
  EXPECT_EXIT(取字节(静态串("ab"), -1), testing::ExitedWithCode(1), "字节串取字节：序数越界");
}

TEST(字节串死亡, 单字节串越界) {
  for (int64_t b : {256, -1})
    EXPECT_EXIT(应用(字节::单字节串, {整数值(b)}), testing::ExitedWithCode(1),
                "构造单字节串：字节必须在零至二百五十五之间");
}

// The limits are checked from the length fields before any byte is read,
// so a static string claiming the longest length stands in for a real one.
TEST(字节串死亡, 拼接超过长度上限) {
  static const char 字节[] = "ab";
  锦码值 最长 = 静态串(字节, 字节串长度上限);
  // One byte over the limit meets the general length check, two bytes over the joining's own
  // check, so the messages differ.
  EXPECT_EXIT(应用(字节::拼接字节串, {最长, 静态串("a")}), testing::ExitedWithCode(1), "^字节串长度超过运行时上限");
  EXPECT_EXIT(应用(字节::拼接字节串, {静态串("ab"), 最长}), testing::ExitedWithCode(1),
              "拼接字节串：结果长度超过运行时上限");
}
