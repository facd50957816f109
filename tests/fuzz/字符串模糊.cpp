// The character-level string operations on any bytes, malformed UTF-8
// above all, against a model built from character lists: the text split into
// characters by a plain reading of the rule (a lead byte with the
// continuation bytes after it; continuation bytes at the very start are one
// character each), and every operation computed on those lists.
//
// Input: byte 0 picks where the rest splits into a pattern and a text;
// bytes 1 and 2 give two positions for the cutting operations.
#include <optional>
#include <vector>

#include "模糊公用.h"
#include "运行时支持库/服务/字符串.h"
#include "运行时支持库/服务/列.h"

using 字符列 = std::vector<std::string_view>;

static bool 是续字节(char 字节) { return (static_cast<unsigned char>(字节) & 0xC0) == 0x80; }

static 字符列 字符(std::string_view 文) {
  字符列 列;
  size_t 位置 = 0;
  for (; 位置 < 文.size() && 是续字节(文[位置]); ++位置) 列.push_back(文.substr(位置, 1));
  while (位置 < 文.size()) {
    size_t 末 = 位置 + 1;
    while (末 < 文.size() && 是续字节(文[末])) ++末;
    列.push_back(文.substr(位置, 末 - 位置));
    位置 = 末;
  }
  return 列;
}

static std::string 合(const 字符列& 列, size_t 始, size_t 末) {
  std::string 文;
  for (size_t i = 始; i < 末 && i < 列.size(); ++i) 文 += 列[i];
  return 文;
}

// Whether the characters of 甲 begin at character 位置 of 乙.
static bool 起于(const 字符列& 甲, const 字符列& 乙, size_t 位置) {
  if (甲.size() > 乙.size() - 位置) return false;
  for (size_t i = 0; i < 甲.size(); ++i)
    if (甲[i] != 乙[位置 + i]) return false;
  return true;
}

static std::optional<int64_t> 可选整数(锦码值 值) {
  if (!是可有(值)) return std::nullopt;
  return 整数(字段(值, 0));
}

static std::optional<std::string> 可选文本(std::optional<锦码值> 值) {
  if (!值) return std::nullopt;
  return std::string(字节视图(*值));
}

static void 查搜索(锦码值 目标, 锦码值 串值, const 字符列& 目, const 字符列& 文) {
  std::optional<int64_t> 左, 右;
  for (size_t i = 0; i < 文.size(); ++i)
    if (起于(目, 文, i)) {
      if (!左) 左 = static_cast<int64_t>(i);
      右 = static_cast<int64_t>(i);
    }
  必须(可选整数(锦码_串搜索(爻值(true), 目标, 串值)) == 左);
  必须(可选整数(锦码_串搜索(爻值(false), 目标, 串值)) == 右);
}

static void 查切分(锦码值 分隔符, 锦码值 串值, const 字符列& 分, const 字符列& 文) {
  std::vector<std::string> 片;
  size_t 片始 = 0;
  for (size_t i = 0; i < 文.size();)
    if (起于(分, 文, i)) {
      片.push_back(合(文, 片始, i));
      片始 = i = i + 分.size();
    } else {
      ++i;
    }
  片.push_back(合(文, 片始, 文.size()));
  size_t k = 0;
  for (锦码值 列 = 锦码_串按分隔串切分(分隔符, 串值); 是缀(列); 列 = 列尾(列), ++k)
    必须(k < 片.size() && 字节视图(列头(列)) == 片[k]);
  必须(k == 片.size());
}

static void 查替换(锦码值 串值, 锦码值 查找, 锦码值 替换, const 字符列& 文, const 字符列& 找) {
  std::string 期望;
  for (size_t i = 0; i < 文.size();)
    if (起于(找, 文, i)) {
      期望 += 字节视图(替换);
      i += 找.size();
    } else {
      期望 += 文[i++];
    }
  必须(字节视图(锦码_串查找替换(串值, 查找, 替换)) == 期望);
}

static void 查截取(锦码值 串值, const 字符列& 文, int64_t 开始, int64_t 结束) {
  int64_t n = static_cast<int64_t>(文.size());
  std::optional<std::string> 期望;
  if (开始 >= 0 && 开始 <= n) {
    int64_t 个数 = 结束 - 开始;
    期望 = 合(文, static_cast<size_t>(开始), 个数 < 0 ? 文.size() : static_cast<size_t>(开始 + 个数));
  }
  必须(可选文本(截取字符(串值, 开始, 结束)) == 期望);
  if (开始 < 0) return;
  auto 个数 = static_cast<uint64_t>(开始);
  std::optional<std::string> 去头, 去尾;
  if (开始 <= n) {
    去头 = 合(文, 个数, 文.size());
    去尾 = 合(文, 0, 文.size() - 个数);
  }
  必须(可选文本(去除开头字符(串值, 个数)) == 去头);
  必须(可选文本(去除结尾字符(串值, 个数)) == 去尾);
}

static bool 模糊子序列(const 字符列& 问, const 字符列& 答) {
  size_t i = 0;
  for (size_t j = 0; i < 问.size() && j < 答.size(); ++j)
    if (问[i] == 答[j]) ++i;
  return i == 问.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* 数据, size_t 长度) {
  if (长度 < 3) return 0;
  std::string_view 余下(reinterpret_cast<const char*>(数据) + 3, 长度 - 3);
  size_t 分处 = 余下.empty() ? 0 : 数据[0] % (余下.size() + 1);
  std::string_view 目标文 = 余下.substr(0, 分处), 文本文 = 余下.substr(分处);
  锦码值 目标 = 新堆串(目标文.data(), 目标文.size()), 串值 = 新堆串(文本文.data(), 文本文.size());
  字符列 目 = 字符(目标文), 文 = 字符(文本文);

  锦码值 形式 = 锦码_获取通字符(串值);
  必须(锦码_数组长度(形式) == 文.size());
  for (size_t i = 0; i < 文.size(); ++i) 必须(字节视图(锦码_数组元素(形式)[i]) == 文[i]);
  必须(整数(锦码_串字符数(串值)) == static_cast<int64_t>(文.size()));

  查搜索(目标, 串值, 目, 文);
  bool 开头 = 起于(目, 文, 0);
  bool 结尾 = 目.size() <= 文.size() && 起于(目, 文, 文.size() - 目.size());
  必须(真(锦码_串开头是(目标, 串值)) == 开头);
  必须(真(锦码_串结尾是(目标, 串值)) == 结尾);
  必须(真(锦码_串是模糊子序列(目标, 串值)) == 模糊子序列(目, 文));
  if (!目.empty()) {
    查切分(目标, 串值, 目, 文);
    查替换(串值, 目标, 静态串("「替」"), 文, 目);
  }
  查截取(串值, 文, static_cast<int64_t>(数据[1]) % (static_cast<int64_t>(文.size()) + 3) - 1,
         static_cast<int64_t>(数据[2]) % (static_cast<int64_t>(文.size()) + 4) - 2);
  锦码_表示串(串值);
  时而回收();
  return 0;
}
