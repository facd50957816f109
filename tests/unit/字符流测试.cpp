/*
 * Checks character streams, which are tuples of a string, its byte length and a byte position;
 * reading or advancing returns a new stream and leaves the old one unchanged. The tests feed each
 * returned stream into the next read, and build others directly at positions inside a character or
 * out of range. JSON strings are read both through a stream and by a direct runtime call. Reading
 * at the end throws, while positions out of range and malformed JSON end the process.
 */
#include "字符测试辅助.h"
#include "标准库/数据结构/字符流术.h"
#include "标准库/数据结构/特殊字符.h"
#include "运行时支持库/服务/字符流.h"

namespace 流术 = 标准库::数据结构::字符流术;
namespace 特殊 = 标准库::数据结构::特殊字符;

namespace {

int64_t 位置(锦码值 流) { return 整数(元素(流, 2)); }

// A stream over s at any byte position, in range or not.
锦码值 流于(const std::string& s, int64_t 字节位置) {
  return 新元组({串(s), 整数值(static_cast<int64_t>(s.size())), 整数值(字节位置)});
}

}  // namespace

TEST(字符流, 创建与结束) {
  锦码值 原 = 静态串("ab");
  锦码值 流 = 应用(流术::创建字符流, {原});
  ASSERT_EQ(元素数(流), 3u);
  EXPECT_EQ(元素(流, 0).载荷, 原.载荷);  // the string itself, not a copy
  EXPECT_EQ(整数(元素(流, 1)), 2);
  EXPECT_EQ(位置(流), 0);
  EXPECT_EQ(整数(应用(流术::字节长度, {串("甲")})), 3);

  // The stream is used by several calls, so it is kept in a test root, where a value stays current
  // when a collection moves it.
  锦码值& 空流 = 测试根(0);
  空流 = 应用(流术::创建字符流, {串("")});
  EXPECT_TRUE(真(应用(流术::字符流已经结束, {空流})));
  EXPECT_EQ(文本(应用(流术::字符流获取剩余字符串, {空流})), "");
  EXPECT_EQ(结局文本(尝试应用(流术::字符流获取下个字符, {空流})), "!无法获取下个字符");
}

TEST(字符流, 逐个字符前进) {
  锦码值& 流 = 测试根(0);
  流 = 应用(流术::创建字符流, {串("a甲b")});
  struct 步 {
    std::string 字;
    int64_t 位置;
  };
  for (const 步& 期望 : std::vector<步>{{"a", 1}, {"甲", 4}, {"b", 5}}) {
    EXPECT_FALSE(真(应用(流术::字符流已经结束, {流})));
    锦码值 对 = 应用(流术::字符流获取下个字符, {流});
    EXPECT_EQ(文本(元素(对, 0)), 期望.字);
    EXPECT_EQ(位置(元素(对, 1)), 期望.位置);
    // Without this step each round would read "a" again, since the read leaves 流 as it was.
    流 = 元素(对, 1);
  }
  EXPECT_TRUE(真(应用(流术::字符流已经结束, {流})));
  EXPECT_EQ(结局文本(尝试应用(流术::字符流获取下个字符, {流})), "!无法获取下个字符");
}

TEST(字符流, 字符中间的位置给出余下的续字节) {
  // Byte 2 is the second byte of 甲, so the read gives the two bytes left of it and stops at 4, the
  // end.
  锦码值 对 = 应用(流术::字符流获取下个字符, {流于("a甲", 2)});
  EXPECT_EQ(文本(元素(对, 0)), "\x94\xB2");
  EXPECT_EQ(位置(元素(对, 1)), 4);
}

TEST(字符流, 匹配前进与比较位置) {
  锦码值& 流 = 测试根(0);
  锦码值& 后 = 测试根(1);
  流 = 应用(流术::创建字符流, {串("abc")});
  EXPECT_TRUE(真(应用(流术::字符流匹配字符串, {流, 串("ab")})));
  EXPECT_FALSE(真(应用(流术::字符流匹配字符串, {流, 串("abcd")})));
  EXPECT_TRUE(真(应用(流术::字符流匹配字符串, {流, 串("")})));
  // An empty text matches at the end itself, position 3, but not beyond it or before the start.
  EXPECT_TRUE(真(应用(流术::字符流匹配字符串, {流于("abc", 3), 串("")})));
  EXPECT_FALSE(真(应用(流术::字符流匹配字符串, {流于("abc", 4), 串("")})));
  EXPECT_FALSE(真(应用(流术::字符流匹配字符串, {流于("abc", -1), 串("")})));

  后 = 应用(流术::字符流前进字符串, {流, 串("甲")});
  EXPECT_EQ(位置(后), 3);
  EXPECT_EQ(位置(流), 0);  // the old stream is unchanged
  EXPECT_EQ(文本(应用(流术::字符流获取剩余字符串, {流于("abc", 1)})), "bc");
  EXPECT_FALSE(真(应用(流术::字符流位置相等, {流, 后})));
  后 = 应用(流术::字符流前进字符串, {流, 串("")});
  EXPECT_TRUE(真(应用(流术::字符流位置相等, {流, 后})));
  EXPECT_TRUE(真(应用(流术::字符流位置相等, {流于("xyz", 1), 流于("ab", 1)})));
  EXPECT_EQ(位置(流于("abc", 5)), 5);  // not bounded by the length
}

TEST(字符流, 读取JSON字符串) {
  锦码值 结果 = 应用(流术::字符流获取癸象字符串, {流于("x\"a\\\"b\"y", 1)});
  ASSERT_EQ(元素数(结果), 3u);
  EXPECT_EQ(文本(元素(结果, 0)), "a\"b");
  EXPECT_EQ(位置(元素(结果, 1)), 7);
  EXPECT_EQ(种类(元素(结果, 2)), 空值类);
}

TEST(字符流, JSON扫描) {
  struct 例 {
    std::string s;
    int64_t i;
    std::string 文;
    int64_t 消耗;
  };
  // 消耗 counts source bytes from the start index, both quotes and the backslashes included: seven
  // two-byte escapes and two quotes make 16. The raw \x01 is accepted.
  for (const 例& e : std::vector<例>{{"\"a\\\"b\"", 0, "a\"b", 6},
                                     {"\"\"", 0, "", 2},
                                     {"ab\"c\"", 2, "c", 3},
                                     {"\"\\b\\f\\n\\r\\t\\/\\\\\"", 0, "\b\f\n\r\t/\\", 16},
                                     {"\"甲\x01\"x", 0, "甲\x01", 6}}) {
    锦码值 对 = 锦码_字符串获取JSON字符串(串(e.s), 整数值(e.i));
    EXPECT_EQ(文本(元素(对, 0)), e.文) << e.s;
    EXPECT_EQ(整数(元素(对, 1)), e.消耗) << e.s;
  }
}

TEST(字符流死亡, 越界与JSON错误) {
  struct 例 {
    std::string s;
    int64_t i;
    const char* 消息;
  };
  // Index 5 equals the length of the five-byte text and is already out of range. In the fifth row
  // the last quote is escaped, so the string has no end.
  for (const 例& e : std::vector<例>{{"\"abc\"", -1, "JSON 字符串开始序数越界"},
                                     {"\"abc\"", 5, "JSON 字符串开始序数越界"},
                                     {"a\"\"", 0, "JSON字符串必须以引号开始"},
                                     {"\"abc", 0, "JSON字符串必须以引号结束"},
                                     {"\"ab\\\"", 0, "JSON字符串必须以引号结束"},
                                     {"\"\\u0041\"", 0, "JSON字符串中的转义字符不合法"}}) {
    EXPECT_EXIT(锦码_字符串获取JSON字符串(串(e.s), 整数值(e.i)), testing::ExitedWithCode(1),
                std::string("^") + e.消息 + "\n$")
        << e.s;
  }
  EXPECT_EXIT(应用(流术::字符流获取剩余字符串, {流于("abc", 5)}), testing::ExitedWithCode(1),
              "^取子字符串：序数越界\n$");
  EXPECT_EXIT(应用(流术::字符流获取下个字符, {流于("abc", 5)}), testing::ExitedWithCode(1),
              "^取 UTF-8 字符：序数越界\n$");
  EXPECT_EXIT(锦码_字符串获取字节序数当前字符(串("abc"), 整数值(-1)), testing::ExitedWithCode(1),
              "^取 UTF-8 字符：序数越界\n$");
}

TEST(特殊字符, 取值) {
  EXPECT_EQ(文本(特殊::新行), "\n");
  // 制表 holds four spaces, not a tab character.
  EXPECT_EQ(文本(特殊::制表), "    ");
  EXPECT_EQ(文本(特殊::回车), "\r");
  EXPECT_EQ(文本(特殊::回车换行), "\r\n");
}
