/*
 * Checks the string operations of the library and runtime, mostly by running them beside a slow
 * reference that splits a text into a list of characters and works on that list. Positions and
 * counts are therefore in characters as 拆 cuts them, not in bytes, even for texts that are not
 * well-formed UTF-8. Both sides are turned into plain text before comparison, so a thrown
 * exception can be compared like any result. Sample texts are tried in pairs and in repeated form,
 * then come long texts, fixed cases, allocation and collection checks. The fatal stops come last,
 * each run in a child process whose exit code and message are matched.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

#include "字符测试辅助.h"
#include "运行时支持库/核心/堆内部.h"
#include "标准库/数据结构/字符串术.h"
#include "运行时支持库/服务/字符串.h"

namespace 术 = 标准库::数据结构::字符串术;

namespace {

// ---------------------------------------------------------------------------
// The list-based reference: the character split and the list operations the
// string operations are defined by, written out plainly.
// ---------------------------------------------------------------------------
using 字符们 = std::vector<std::string>;
// Thrown by 放 for a bad count; 参考结局 catches it and turns it into the text that the library's own
// exception gives.
struct 索引异常 {};

bool 是续(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Stray continuation bytes at the start are one character each; from the
// first lead byte on, a piece is cut before every further lead byte.
字符们 拆(const std::string& s) {
  字符们 r;
  size_t p = 0;
  while (p < s.size() && 是续(s[p])) r.push_back(s.substr(p++, 1));
  // Ends here for an empty text or one made only of continuation bytes; going on would append an
  // empty piece.
  if (p == s.size()) return r;
  // Continuation bytes after a lead byte stay in its piece, however many there are. "\x80" "a"
  // gives two pieces, while "a\x80" gives one.
  for (size_t k = p + 1; k < s.size(); ++k)
    if (!是续(s[k])) r.push_back(s.substr(p, k - p)), p = k;
  r.push_back(s.substr(p));
  return r;
}

std::string 合(const 字符们& cs) {
  std::string r;
  for (const std::string& c : cs) r += c;
  return r;
}

字符们 放(int64_t n, const 字符们& l) {
  // A count equal to the length is allowed and gives the empty list; only a negative or larger
  // count throws.
  if (n < 0 || n > static_cast<int64_t>(l.size())) throw 索引异常{};
  return 字符们(l.begin() + n, l.end());
}

字符们 取(int64_t n, const 字符们& l) {
  // A negative count means the whole list, not an empty one, and so does a count past the end.
  // 参考子串 relies on this when the end lies before the start.
  if (n < 0 || n >= static_cast<int64_t>(l.size())) return l;
  return 字符们(l.begin(), l.begin() + n);
}

字符们 反(字符们 l) {
  std::reverse(l.begin(), l.end());
  return l;
}

bool 以起否(const 字符们& 前, const 字符们& l) {
  // The size test must come first, since std::equal reads as many elements of l as 前 holds.
  return 前.size() <= l.size() && std::equal(前.begin(), 前.end(), l.begin());
}

std::string 参考子串(int64_t 始, int64_t 终, const std::string& s) {
  // Subtracts as unsigned so that extreme ends wrap instead of overflowing a signed integer. Start
  // 1 with end INT64_MIN wraps to INT64_MAX, and 取 then keeps the whole rest.
  int64_t 个数 = static_cast<int64_t>(static_cast<uint64_t>(终) - static_cast<uint64_t>(始));
  return 合(取(个数, 放(始, 拆(s))));
}

std::optional<int64_t> 参考搜索(bool 从左, const std::string& 目, const std::string& s) {
  字符们 cs = 拆(s);
  int64_t n = static_cast<int64_t>(cs.size());
  for (int64_t k = 0; k < n; ++k) {
    int64_t i = 从左 ? k : n - 1 - k;
    // An empty 目 matches at every position tried, so the left search gives 0 and the right one n -
    // 1. With an empty s there is no position to try and the answer is none.
    if (以起否(拆(目), 放(i, cs))) return i;
  }
  return std::nullopt;
}

// 找 must not be empty: an empty list matches everywhere and 放(0, l) never shortens l, so the loop
// would not end. Callers check this first.
std::string 参考替换(const std::string& s, const std::string& 找, const std::string& 换) {
  字符们 l = 拆(s), f = 拆(找), r;
  while (!l.empty()) {
    if (以起否(f, l)) {
      r.push_back(换);
      // Skips the whole match, so matches do not overlap: "aaa" with "aa" replaced by "b" gives
      // "ba".
      l = 放(static_cast<int64_t>(f.size()), l);
    } else {
      r.push_back(l.front());
      l.erase(l.begin());
    }
  }
  return 合(r);
}

bool 参考模糊(字符们 q, 字符们 t) {
  while (!q.empty()) {
    if (t.empty()) return false;
    // Each character of t is used once, whether it matches or not, and q advances only on a match.
    // Taking the earliest match is enough, because it leaves the longest rest of t for what
    // remains of q.
    if (q.front() == t.front()) q.erase(q.begin());
    t.erase(t.begin());
  }
  return true;
}

// The reference's ending in the form of 结局文本.
std::string 参考结局(const std::function<std::string()>& 算) {
  try {
    return 算();
  } catch (索引异常) {
    // Same shape as 结局文本 gives for a thrown exception: "!" followed by its text.
    return "!索引异常";
  }
}

std::string 可选文本(锦码值 v) { return 构造序号(v) == 可有序号 ? "可有 " + std::to_string(整数(字段(v, 0))) : "可无"; }
std::string 可选文本(std::optional<int64_t> v) { return v ? "可有 " + std::to_string(*v) : "可无"; }

// Texts for the comparisons: ASCII, several-byte characters, combining
// marks, and texts that begin with or hold continuation bytes.
const std::vector<std::string> 样本 = {
    "",
    "a",
    "aa",
    "aaa",
    "ab",
    "abc",
    "a/b/c",
    "/",
    "甲",
    "乙",
    "甲乙丙",
    "乙丙",
    "a甲b",
    "甲a",
    "é",
    "e\xCC\x81",
    "\x80",
    "\x80\x80",
    "\x80"
    "a",
    "\xBF甲",
    "a\x80",
    "\xC3",
    "\xC3\x80\x80",
    "「：",
    "x\n",
};

// Makes a sample legible in failure traces: control bytes and bytes from 0x80 up are shown in
// hexadecimal, so broken sequences can be told apart.
std::string 可读(const std::string& s) {
  std::string r;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x80) {
      r += static_cast<char>(c);
    } else {
      char 码[8];
      snprintf(码, sizeof 码, "\\x%02X", c);
      r += 码;
    }
  }
  return "‘" + r + "’";
}

}  // namespace

// ---------------------------------------------------------------------------
// Character-level operations against the reference
// ---------------------------------------------------------------------------
TEST(字符串, 拆分与长度合乎参考) {
  for (const std::string& s : 样本) {
    SCOPED_TRACE(可读(s));
    EXPECT_EQ(读串列(应用(术::串转通字符, {串(s)})), 拆(s));
    EXPECT_EQ(整数(应用(术::串长度, {串(s)})), static_cast<int64_t>(拆(s).size()));
    锦码值 形式 = 锦码_获取通字符(串(s));
    // Stops the test on a length mismatch, because the loop below indexes both the array and the
    // reference list by the array's length.
    ASSERT_EQ(锦码_数组长度(形式), 拆(s).size());
    for (uint64_t i = 0; i < 锦码_数组长度(形式); ++i) EXPECT_EQ(文本(锦码_数组元素(形式)[i]), 拆(s)[i]);
  }
}

TEST(字符串, 子串合乎参考) {
  for (const std::string& s : 样本) {
    int64_t n = static_cast<int64_t>(拆(s).size());
    // The extreme ends exercise the wrapping length; the loop below adds ends on both sides of the
    // valid range 0 to n.
    std::vector<int64_t> 终点 = {INT64_MIN, INT64_MAX};
    for (int64_t k = -2; k <= n + 2; ++k) 终点.push_back(k);
    for (int64_t 始 = -2; 始 <= n + 2; ++始) {
      for (int64_t 终 : 终点) {
        SCOPED_TRACE(可读(s) + " " + std::to_string(始) + " " + std::to_string(终));
        EXPECT_EQ(结局文本(尝试应用(术::获取子字符串, {整数值(始), 整数值(终), 串(s)})),
                  参考结局([&] { return 参考子串(始, 终, s); }));
      }
    }
  }
}

TEST(字符串, 成对操作合乎参考) {
  for (const std::string& t : 样本) {
    for (const std::string& s : 样本) {
      SCOPED_TRACE(可读(t) + " " + 可读(s));
      字符们 ts = 拆(t), ss = 拆(s);
      int64_t tn = static_cast<int64_t>(ts.size());
      EXPECT_EQ(真(应用(术::串开头是它吗, {串(t), 串(s)})), 以起否(ts, ss));
      // Endings are compared on reversed character lists, not bytes. "\x80" is therefore no ending
      // of "a\x80", whose only character is the two bytes together.
      EXPECT_EQ(真(应用(术::串结尾是它吗, {串(t), 串(s)})), 以起否(反(ts), 反(ss)));
      // Removal drops as many characters as t has without asking whether s begins with t, and
      // throws when s is shorter.
      EXPECT_EQ(结局文本(尝试应用(术::去除串开头, {串(t), 串(s)})), 参考结局([&] { return 合(放(tn, ss)); }));
      EXPECT_EQ(结局文本(尝试应用(术::去除串结尾, {串(t), 串(s)})), 参考结局([&] { return 合(反(放(tn, 反(ss)))); }));
      EXPECT_EQ(可选文本(应用(术::串从左搜索单个, {串(t), 串(s)})), 可选文本(参考搜索(true, t, s)));
      EXPECT_EQ(可选文本(应用(术::串从右搜索单个, {串(t), 串(s)})), 可选文本(参考搜索(false, t, s)));
      EXPECT_EQ(可选文本(应用(术::搜索单个, {爻值(false), 串(t), 串(s)})), 可选文本(参考搜索(false, t, s)));
      EXPECT_EQ(真(应用(术::串是模糊子序列吗, {串(t), 串(s)})), 参考模糊(ts, ss));
      // Containment is judged on bytes, unlike the searches above: "\x80" is contained in "a\x80",
      // yet no search finds it there.
      EXPECT_EQ(真(应用(术::是子字符串吗, {串(t), 串(s)})), s.find(t) != std::string::npos);
      if (!t.empty()) {
        EXPECT_EQ(文本(应用(术::串查找替换, {串(s), 串(t), 串("<>")})), 参考替换(s, t, "<>"));
      }
    }
  }
}

TEST(字符串, 含非阿斯基字符看每个字符的首字节) {
  for (const std::string& s : 样本) {
    SCOPED_TRACE(可读(s));
    bool 有 = false;
    // Only the first byte of a piece counts, so "a\x80" is expected to give false although it
    // holds a byte above 127.
    for (const std::string& c : 拆(s)) 有 = 有 || static_cast<unsigned char>(c[0]) > 127;
    EXPECT_EQ(真(应用(术::串含非阿斯基字符吗, {串(s)})), 有);
  }
}

// Texts of a few dozen bytes, so that counts and searches run over whole
// eight-byte words and the bytes after them.
TEST(字符串, 较长文本的计数与搜索合乎参考) {
  for (const std::string& 单元 : 样本) {
    for (int 次 = 2; 次 <= 11; 次 += 3) {
      std::string s;
      // Repeating a unit that starts with a continuation byte changes how it splits: the first one
      // stands alone, later ones join the character before them. "\x80" repeated twice splits into
      // "\x80", "a", "b\x80", "甲".
      for (int k = 0; k < 次; ++k) s += 单元 + (k % 2 ? "甲" : "ab");
      SCOPED_TRACE(可读(s));
      EXPECT_EQ(整数(应用(术::串长度, {串(s)})), static_cast<int64_t>(拆(s).size()));
      for (const std::string& t : 样本) {
        SCOPED_TRACE(可读(t));
        EXPECT_EQ(可选文本(应用(术::串从左搜索单个, {串(t), 串(s)})), 可选文本(参考搜索(true, t, s)));
        EXPECT_EQ(可选文本(应用(术::串从右搜索单个, {串(t), 串(s)})), 可选文本(参考搜索(false, t, s)));
        if (!t.empty()) {
          EXPECT_EQ(文本(应用(术::串查找替换, {串(s), 串(t), 串("<>")})), 参考替换(s, t, "<>"));
        }
      }
    }
  }
}

// The last occurrence in a text of several hundred kilobytes, wherever it
// stands: at either end, and at every offset around 64 KiB and 128 KiB from
// the end. Each text holds one more occurrence near its start, which only the
// search from the left finds.
TEST(字符串, 长文中的首次与末次出现) {
  struct 例 {
    std::string 填充, 目标;
  };
  for (const 例& e : std::vector<例>{{"x", "abc"}, {"甲", "乙丙"}, {"a", "aab"}}) {
    // Positions are counted in filler characters, and 单宽 turns them into byte offsets. For 甲,
    // 300000 bytes make 100000 characters of three bytes each.
    const uint64_t 字数 = 300000 / e.填充.size(), 单宽 = e.填充.size();
    std::vector<uint64_t> 位置们 = {字数 - e.目标.size() / 单宽};  // the end
    for (uint64_t 距 : {uint64_t{1} << 16, uint64_t{1} << 17})
      for (uint64_t 偏 = 0; 偏 <= 8; ++偏) 位置们.push_back(字数 - (距 + 偏) / 单宽 - 4);
    for (uint64_t 位 : 位置们) {
      SCOPED_TRACE(e.目标 + " " + std::to_string(位));
      std::string s;
      for (uint64_t k = 0; k < 字数; ++k) s += e.填充;
      // Each target has as many characters as the fillers it overwrites, so the length stays the
      // same and the filler index is also the expected character position.
      s.replace(2 * 单宽, e.目标.size(), e.目标);
      s.replace(位 * 单宽, e.目标.size(), e.目标);
      EXPECT_EQ(可选文本(应用(术::串从右搜索单个, {串(e.目标), 串(s)})), "可有 " + std::to_string(位));
      EXPECT_EQ(可选文本(应用(术::串从左搜索单个, {串(e.目标), 串(s)})), "可有 2");
    }
  }
}

// A run of one byte agrees with the needle's first and last bytes at every
// position, so the byte search gives up testing them and searches on with
// memmem: occurrences before, at and after that point are all found.
TEST(字符串, 单一字节的长文中的搜索) {
  const uint64_t 长 = 200000;
  for (uint64_t 位 : {uint64_t{0}, uint64_t{61}, uint64_t{126}, uint64_t{4099}, 长 / 2, 长 - 3}) {
    SCOPED_TRACE(位);
    std::string s(长, 'a');
    // Changes just one byte, at 位 + 1, to 'b'. The needle then occurs exactly once, so both
    // directions must report the same position; 长 - 3 puts it flush with the end.
    s.replace(位, 3, "aba");
    EXPECT_TRUE(真(应用(术::是子字符串吗, {串("aba"), 串(s)})));
    EXPECT_EQ(可选文本(应用(术::串从左搜索单个, {串("aba"), 串(s)})), "可有 " + std::to_string(位));
    EXPECT_EQ(可选文本(应用(术::串从右搜索单个, {串("aba"), 串(s)})), "可有 " + std::to_string(位));
  }
  EXPECT_FALSE(真(应用(术::是子字符串吗, {串("aba"), 串(std::string(长, 'a'))})));
  EXPECT_EQ(可选文本(应用(术::串从左搜索单个, {串("aba"), 串(std::string(长, 'a'))})), "可无");
}

// Byte matches inside characters are passed over, however many there are:
// the tail bytes of 甲 occur in every character of the text, its head bytes
// too, yet neither is a run of the text's characters.
TEST(字符串, 长文中字符内部的字节匹配不算出现) {
  std::string s;
  for (int k = 0; k < 100000; ++k) s += "甲";
  EXPECT_EQ(整数(应用(术::串长度, {串(s)})), 100000);
  // The first piece is two stray continuation bytes, hence two characters; the second is one
  // character cut short. Neither equals 甲, so searches and replacement find nothing, while the
  // byte-wise containment test is true.
  for (const std::string 片 : {"\x94\xB2", "\xE7\x94"}) {
    SCOPED_TRACE(可读(片));
    EXPECT_EQ(可选文本(应用(术::串从左搜索单个, {串(片), 串(s)})), "可无");
    EXPECT_EQ(可选文本(应用(术::串从右搜索单个, {串(片), 串(s)})), "可无");
    EXPECT_TRUE(真(应用(术::是子字符串吗, {串(片), 串(s)})));
    EXPECT_EQ(文本(应用(术::串查找替换, {串(s), 串(片), 串("<>")})), s);
  }
}

TEST(字符串, 字符级操作不按字符分配) {
  std::string 长文;
  for (int i = 0; i < 1000; ++i) 长文 += "甲a";
  锦码值 s = 串(长文), 目 = 串("a甲b");
  // Taken after both operands are built, so that only what the calls below allocate moves the
  // pointer.
  锦码值* 起 = 锦码_当前分配指针;
  锦码_串字符数(s);
  锦码_串开头是(目, s);
  锦码_串结尾是(目, s);
  锦码_是子字符串(目, s);
  锦码_串搜索(爻值(true), 目, s);
  锦码_串搜索(爻值(false), 目, s);
  EXPECT_EQ(锦码_当前分配指针, 起);
  锦码值 子串 = *截取字符(s, 10, 1990);
  // Characters 10 to 1990 are 990 pairs of "甲a" at four bytes each, 3960 bytes.
  EXPECT_EQ(串长(子串), 1980u / 2 * 4);
  // One allocation is expected: a leading unit plus the bytes and one more, rounded up to units of
  // 16. For 3960 bytes that is 1 + 248 = 249 units.
  EXPECT_EQ(锦码_当前分配指针 - 起, static_cast<ptrdiff_t>(1 + (串长(子串) + 1 + 15) / 16));
}

// ---------------------------------------------------------------------------
// Cases from the description
// ---------------------------------------------------------------------------
TEST(字符串, 串长度与字节长度) {
  EXPECT_EQ(整数(应用(术::串长度, {串("")})), 0);
  EXPECT_EQ(整数(应用(术::串长度, {串("甲乙丙")})), 3);
  EXPECT_EQ(整数(应用(术::字节长度, {串("甲乙丙")})), 9);
}

TEST(字符串, 子串边界) {
  struct 例 {
    int64_t 始, 终;
    std::string s, 期望;
  };
  // An end past the text is cut to its length, while an end before the start gives the whole rest:
  // 2 to 1 of "abc" is "c". Start 3 is still valid for three characters; 4 and -1 throw.
  for (const 例& e : std::vector<例>{{0, 2, "甲乙丙", "甲乙"},
                                     {1, 10, "abc", "bc"},
                                     {1, 1, "abc", ""},
                                     {2, 1, "abc", "c"},
                                     {3, 3, "abc", ""},
                                     {4, 5, "abc", "!索引异常"},
                                     {-1, 2, "abc", "!索引异常"}}) {
    EXPECT_EQ(结局文本(尝试应用(术::获取子字符串, {整数值(e.始), 整数值(e.终), 串(e.s)})), e.期望)
        << e.始 << " " << e.终 << " " << e.s;
  }
}

TEST(字符串, 去除开头结尾按字符数) {
  EXPECT_EQ(结局文本(尝试应用(术::去除串结尾, {串("\n"), 串("abc\n")})), "abc");
  // "abc" does not end in "xy", yet two characters are removed.
  EXPECT_EQ(结局文本(尝试应用(术::去除串结尾, {串("xy"), 串("abc")})), "a");
  EXPECT_EQ(结局文本(尝试应用(术::去除串结尾, {串("abcd"), 串("abc")})), "!索引异常");
  EXPECT_EQ(结局文本(尝试应用(术::去除串开头, {串("甲"), 串("乙丙")})), "丙");
}

TEST(字符串, 搜索给出字符位置) {
  EXPECT_EQ(可选文本(应用(术::串从左搜索单个, {串("/"), 串("a/b/c")})), "可有 1");
  EXPECT_EQ(可选文本(应用(术::串从右搜索单个, {串("/"), 串("a/b/c")})), "可有 3");
  EXPECT_EQ(可选文本(应用(术::串从左搜索单个, {串("x"), 串("")})), "可无");
  // An empty needle is found from the right at the last character, 2, not at the end position 3.
  EXPECT_EQ(可选文本(应用(术::串从右搜索单个, {串(""), 串("abc")})), "可有 2");
  EXPECT_EQ(可选文本(应用(术::串从左搜索单个, {串(""), 串("abc")})), "可有 0");
  EXPECT_EQ(可选文本(应用(术::串从右搜索单个, {串(""), 串("")})), "可无");
  // Overlapping occurrences count in a search: the one at 1 is found although it shares a
  // character with the one at 0.
  EXPECT_EQ(可选文本(应用(术::串从右搜索单个, {串("aa"), 串("aaa")})), "可有 1");
  EXPECT_EQ(可选文本(应用(术::串从左搜索单个, {串("丙"), 串("甲乙丙")})), "可有 2");
}

TEST(字符串, 查找替换) {
  EXPECT_EQ(文本(应用(术::串查找替换, {串("aaa"), 串("aa"), 串("b")})), "ba");
  EXPECT_EQ(文本(应用(术::串查找替换, {串("abc"), 串("x"), 串("y")})), "abc");
  EXPECT_EQ(文本(应用(术::串查找替换, {串("甲乙甲"), 串("甲"), 串("")})), "乙");
  // An empty find text leaves the text as it is.
  EXPECT_EQ(文本(应用(术::串查找替换, {串("abc"), 串(""), 串("y")})), "abc");
}

TEST(字符串, 相等与包含) {
  EXPECT_TRUE(真(应用(术::字符串相等吗, {串("甲"), 静态串("甲")})));
  // A zero byte is part of the text, so "a" differs from the two-byte text that continues with
  // one.
  EXPECT_FALSE(真(应用(术::串相等, {串("a"), 串(std::string("a\0", 2))})));
  EXPECT_TRUE(真(应用(术::是子字符串吗, {串(""), 串("")})));
  EXPECT_TRUE(真(应用(术::是子字符串吗, {串("lo"), 串("hello")})));
  EXPECT_FALSE(真(应用(术::是子字符串吗, {串("hello"), 串("lo")})));
  EXPECT_TRUE(真(应用(术::串结尾是它吗, {串("\n"), 串("x\n")})));
  EXPECT_TRUE(真(应用(术::串结尾是它吗, {串(""), 串("abc")})));
  EXPECT_FALSE(真(应用(术::串开头是它吗, {串("ab"), 串("a")})));
  EXPECT_EQ(种类(应用(术::字符串相等, {串("a"), 串("a")})), 爻类);
}

TEST(字符串, 串组相等) {
  EXPECT_TRUE(真(应用(术::串组相等, {串列({"a", "甲"}), 串列({"a", "甲"})})));
  EXPECT_FALSE(真(应用(术::串组相等, {串列({"a", "甲"}), 串列({"a", "乙"})})));
  EXPECT_FALSE(真(应用(术::串组相等, {串列({"a"}), 串列({"a", "b"})})));
  EXPECT_TRUE(真(应用(术::串组相等, {罄值(), 罄值()})));
}

TEST(字符串, 拼接与间合) {
  EXPECT_EQ(文本(应用(术::字符串拼接, {串("甲"), 串("")})), "甲");
  EXPECT_EQ(文本(应用(术::通字符转串, {串列({"a", "甲", "", "b"})})), "a甲b");
  EXPECT_EQ(文本(应用(术::串组合并, {罄值()})), "");
  EXPECT_EQ(文本(应用(术::合并, {串列({"x", "y"})})), "xy");
  EXPECT_EQ(文本(应用(术::间合, {串("-"), 罄值()})), "");
  EXPECT_EQ(文本(应用(术::间合, {串("-"), 串列({"a"})})), "a");
  EXPECT_EQ(文本(应用(术::间合, {串("-"), 串列({"a", "b", "c"})})), "a-b-c");
  EXPECT_EQ(文本(锦码_通字符拼接(锦码_获取通字符(串("a甲b")))), "a甲b");
}

TEST(字符串, 表示串转义) {
  struct 例 {
    std::string s, 期望;
  };
  // The pair 「： opens an escape in the output, so it is itself escaped, while 「 without ： after it
  // stays as it is. In "「「：" only the second 「 is escaped.
  for (const 例& e : std::vector<例>{{"a\tb", "『a「：制表：」b』"},
                                     {"a\nb", "『a「：换行：」b』"},
                                     {"「：", "『「：「：：」』"},
                                     {"「a", "『「a』"},
                                     {"「", "『「』"},
                                     {"x』", "『x「：』：」』"},
                                     {"「「：", "『「「：「：：」』"},
                                     {"", "『』"}}) {
    EXPECT_EQ(文本(应用(术::表示串, {串(e.s)})), e.期望) << e.s;
  }
}

// Texts showing the order of the calls: the n-th call returns n + its argument.
static int 表示调用次数;
锦码体(计次表示体, 实参名(元素文字), 局部名())
  返回(串(std::to_string(表示调用次数++) + 文本(实参(元素文字))));
锦码体结束

TEST(字符串, 列与可选值的表示) {
  EXPECT_EQ(文本(应用(术::多态列表示, {术::表示串, 串列({"a"})})), "【『a』】");
  EXPECT_EQ(文本(应用(术::多态列表示, {术::表示串, 罄值()})), "【】");
  // The counter is static and must start from zero for the expected texts, which show that
  // elements are rendered from first to last.
  表示调用次数 = 0;
  EXPECT_EQ(文本(应用(术::多态列表示, {新闭包<计次表示体>(), 串列({"a", "b", "c"})})), "【0a，1b，2c】");
  EXPECT_EQ(文本(应用(术::串列表示, {串列({"a", "b"})})), "【a，b】");
  EXPECT_EQ(文本(应用(术::可选值表示, {术::表示串, 可无值()})), "可无");
  EXPECT_EQ(文本(应用(术::可选值表示, {术::表示串, 新可有(串("x"))})), "可有（『x』）");
}

// Fills the heap past the collection threshold, so that the caller's next
// call collects and moves everything the caller keeps.
锦码体(迫使回收体, 实参名(元素文字), 局部名())
  锦码_下次调用时回收();
  返回(锦码_三串合并(实参(元素文字), 静态串("!"), 静态串("")));
锦码体结束

TEST(字符串, 表示在回收之间保留各段) {
  uint64_t 回收前 = 锦码_垃圾回收次数();
  EXPECT_EQ(文本(应用(术::多态列表示, {新闭包<迫使回收体>(), 串列({"a", "甲", "c"})})), "【a!，甲!，c!】");
  EXPECT_EQ(文本(应用(术::可选值表示, {新闭包<迫使回收体>(), 新可有(串("x"))})), "可有（x!）");
  // Shows that collections really took place during the four closure calls; without them the texts
  // above would say nothing about values surviving a move.
  EXPECT_GE(锦码_垃圾回收次数() - 回收前, 3u);
}

TEST(字符串, 字节与整数) {
  锦码值 回车 = 应用(术::字节转字符串, {整数值(13)});
  EXPECT_EQ(文本(回车), "\r");
  EXPECT_EQ(整数(应用(术::字符转整数, {串("A"), 整数值(0)})), 65);
  // The index equal to the length is accepted and gives 0; one further throws, as the last check
  // of this test shows.
  EXPECT_EQ(整数(应用(术::字符转整数, {串("A"), 整数值(1)})), 0);
  EXPECT_EQ(整数(应用(术::字符转整数, {串("\xFF"), 整数值(0)})), 255);
  EXPECT_EQ(结局文本(尝试应用(术::字符转整数, {串("A"), 整数值(2)})), "!序数超出范围");
}

TEST(字符串, 模糊子序列与非阿斯基) {
  EXPECT_TRUE(真(应用(术::串是模糊子序列吗, {串("ace"), 串("abcde")})));
  EXPECT_TRUE(真(应用(术::串是模糊子序列吗, {串(""), 串("")})));
  EXPECT_FALSE(真(应用(术::串是模糊子序列吗, {串("ea"), 串("abcde")})));
  EXPECT_FALSE(真(应用(术::串含非阿斯基字符吗, {串("abc")})));
  EXPECT_TRUE(真(应用(术::串含非阿斯基字符吗, {串("ab甲c")})));
}

TEST(字符串, 别名是同一个函数) {
  // Compares payloads rather than results, so a separate function that merely behaves alike would
  // fail.
  EXPECT_EQ(术::获取字符.载荷, 术::串转通字符.载荷);
  EXPECT_EQ(术::合并.载荷, 术::通字符转串.载荷);
  EXPECT_EQ(术::串组合并.载荷, 术::通字符转串.载荷);
  EXPECT_EQ(术::串相等.载荷, 术::字符串相等吗.载荷);
  EXPECT_EQ(术::字符串相等.载荷, 术::字符串相等吗.载荷);
}

// ---------------------------------------------------------------------------
// Fatal stops
// ---------------------------------------------------------------------------
// Strings at the length limit, never read: the checks come before any copy.
static char 假字节[1];
static 锦码值 极长串(uint64_t 长度) { return 静态串(假字节, 长度); }

TEST(字符串死亡, 长度上限) {
  const uint64_t 上限 = 字节串长度上限;
  // Two bytes over the limit give the message of the operation itself, while one byte over gives
  // the general byte string message. Both amounts are tried so that each check is reached.
  EXPECT_EXIT(锦码_字符串拼接(极长串(上限), 串("ab")), testing::ExitedWithCode(1),
              "^字符串拼接结果超过运行时长度上限\n$");
  EXPECT_EXIT(锦码_字符串拼接(极长串(上限), 串("a")), testing::ExitedWithCode(1), "^字节串长度超过运行时上限\n$");
  EXPECT_EXIT(锦码_串列拼接(锦码_值转列(std::vector<锦码值>{极长串(上限), 串("ab")}.data(), 2)),
              testing::ExitedWithCode(1), "^通字符拼接结果超过运行时长度上限\n$");
  EXPECT_EXIT(锦码_串列拼接(锦码_值转列(std::vector<锦码值>{极长串(上限), 串("a")}.data(), 2)),
              testing::ExitedWithCode(1), "^字节串长度超过运行时上限\n$");
  // The elements alone just fit; the two bytes of the single separator take the total over the
  // limit, so separators must be counted.
  EXPECT_EXIT(锦码_以分隔符拼接(串("ab"), 锦码_值转列(std::vector<锦码值>{极长串(上限), 串("")}.data(), 2)),
              testing::ExitedWithCode(1), "^通字符拼接结果超过运行时长度上限\n$");
}

TEST(字符串死亡, 字节序数与字节值) {
  // A negative index ends the process, whereas index 2 through the same library function throws an
  // exception that can be caught.
  EXPECT_EXIT(应用(术::字符转整数, {串("A"), 整数值(-1)}), testing::ExitedWithCode(1), "^字符串取字节：序数越界\n$");
  // Called directly, the runtime function stops on the index for which the library function
  // throws.
  EXPECT_EXIT(锦码_字符转整数(串("A"), 整数值(2)), testing::ExitedWithCode(1), "^字符串取字节：序数越界\n$");
  // 0 and 256 are the nearest values outside the accepted range of 1 to 255.
  for (int64_t n : {0, 256, -1})
    EXPECT_EXIT(应用(术::字节转字符串, {整数值(n)}), testing::ExitedWithCode(1),
                "^字节转字符串只接受一至二百五十五之间的整数\n$");
}
