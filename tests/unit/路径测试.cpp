/*
 * Runs tables of path strings through the path functions and compares the resulting text with what
 * each row expects. Every call goes through 应用, with arguments built by 串 and results read back by
 * 文本 or 真. The byte "\x80" recurs in the rows because a slash before a continuation byte must not
 * split a path.
 */
#include "测试环境.h"
#include "标准库/操作系统/路径.h"

namespace 路径 = 标准库::操作系统::路径;

TEST(路径, 分隔符是斜杠) { EXPECT_EQ(文本(路径::路径分隔符), "/"); }

struct 单参例 {
  const char* 名;
  // Held by address and dereferenced only when the row is applied, so one table can drive both
  // functions.
  锦码值* 函数;
  std::string 路径;
  std::string 期望;
};

TEST(路径, 文件夹名与文件名) {
  const 单参例 例[] = {
      {"文件夹名", &路径::获取文件夹名, "a/b/c", "a/b"},
      {"文件夹名", &路径::获取文件夹名, "c", ""},
      {"文件夹名", &路径::获取文件夹名, "a/b/", "a/b"},
      {"文件夹名", &路径::获取文件夹名, "/c", ""},
      {"文件夹名", &路径::获取文件夹名, "目录/文件", "目录"},
      // "/" followed by a continuation byte is one character, not a separator.
      {"文件夹名", &路径::获取文件夹名, "目/录/\x80x", "目"},
      {"文件名", &路径::获取文件名, "a/b/c", "c"},
      {"文件名", &路径::获取文件名, "c", "c"},
      {"文件名", &路径::获取文件名, "a/b/", ""},
      {"文件名", &路径::获取文件名, "/c", "/c"},
      {"文件名", &路径::获取文件名, "目录/文件", "文件"},
      {"文件名", &路径::获取文件名, std::string("a/b\0c", 5), std::string("b\0c", 3)},
  };
  for (const auto& e : 例) EXPECT_EQ(文本(应用(*e.函数, {串(e.路径)})), e.期望) << e.名 << "：" << e.路径;
}

TEST(路径, 路径合并) {
  // Leading "./" pieces are dropped before joining, so "/x" with ".//y" leaves "/y" and gives
  // "/x/y", while "../y" stays unresolved.
  const struct {
    std::string 基, 追加, 期望;
  } 例[] = {
      {"/x", "y", "/x/y"},
      {"/x/", "y", "/x/y"},
      {"/x/", "/y", "/x/y"},
      {"/x", "/y", "/x/y"},
      {"/x", ".", "/x"},
      {"/x", "././y", "/x/y"},
      {"/x", "../y", "/x/../y"},
      {"", "y", "/y"},
      {"/x", "", "/x/"},
      {"/x", "./.", "/x"},
      {"/x", ".//y", "/x/y"},
      {"a//", "b", "a//b"},
      {"/根", "./目录", "/根/目录"},
      {"/x", "./\x80", "/x/./\x80"},
  };
  for (const auto& e : 例)
    EXPECT_EQ(文本(应用(路径::路径合并, {串(e.基), 串(e.追加)})), e.期望) << e.基 << " + " << e.追加;
}

TEST(路径, 路径名是绝对路径) {
  // A prefix before ":/" counts by characters, not bytes: the three-byte "甲" passes, two stray
  // bytes fail.
  const struct {
    std::string 路径;
    bool 期望;
  } 例[] = {
      {"/usr", true},
      {"D:/x", true},
      {"file:///tmp", true},
      {"甲:/x", true},
      {"file:/tmp", false},
      {"usr/bin", false},
      {"D:", false},
      {"", false},
      {"C:\\x", false},
      {"/\x80", false},
      // Stray continuation bytes at the start are characters of their own.
      {"\x80:/x", true},
      {"\x80\x80:/x", false},
  };
  for (const auto& e : 例) {
    锦码值 r = 应用(路径::路径名是绝对路径, {串(e.路径)});
    EXPECT_EQ(真(r), e.期望) << e.路径;
  }
}
