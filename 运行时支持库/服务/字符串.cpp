// Strings and characters.
//
// The character-level operations walk the bytes instead of splitting the
// text into one heap string per character. Their results are those of the
// split: a piece of text matches a run of characters exactly when its bytes
// match and the run ends on a character boundary.
#include "字符串.h"

#include <cstring>
#include <string_view>

namespace {

bool 是续字节(unsigned char 字节) { return (字节 & 0xC0) == 0x80; }

// The bytes of 字节[0, 个数) that are not continuation bytes, sixteen at a
// time: a continuation byte is 0x80-0xBF, read as signed -128 to -65, so a
// byte above -65 is counted. A lane's comparison gives -1 and is
// subtracted; at most 255 blocks add up in a lane before the lanes are
// summed, so that none overflows.
uint64_t 非续字节数(const char* 字节, uint64_t 个数) {
  typedef signed char 十六字节 __attribute__((vector_size(16)));
  constexpr uint64_t 块长 = sizeof(十六字节);
  uint64_t 数 = 0, i = 0;
  while (个数 - i >= 块长) {
    十六字节 各道 = {};
    for (int 轮 = 0; 轮 < 255 && 个数 - i >= 块长; ++轮, i += 块长) {
      十六字节 块;
      memcpy(&块, 字节 + i, 块长);
      各道 -= 块 > -65;
    }
    unsigned char 道[块长];
    memcpy(道, &各道, 块长);
    for (unsigned char 道数 : 道) 数 += 道数;
  }
  for (; i < 个数; ++i) 数 += !是续字节(字节[i]);
  return 数;
}

// The first occurrence of 针[0, 针长) in 串[0, 串长), or null. Sixty-four
// positions at a time are tested on the needle's first and last bytes, and
// only where both agree are the bytes between compared. A text of few
// distinct bytes makes that test agree too often: once the failed
// comparisons outnumber one in 32 bytes passed, memmem searches the rest.
const char* 字节查找(const char* 串, uint64_t 串长, const char* 针, uint64_t 针长) {
  typedef char 十六字节 __attribute__((vector_size(16)));
  constexpr uint64_t 块长 = sizeof(十六字节), 块数 = 4, 步长 = 块长 * 块数, 各字节高位 = 0x8080808080808080u;
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a word's lowest byte is its first position");
  uint64_t i = 0;
  if (针长 >= 2) {
    const 十六字节 首字节 = 十六字节{} + 针[0], 末字节 = 十六字节{} + 针[针长 - 1];
    for (uint64_t 落空 = 0; 串长 - i >= 针长 - 1 + 步长 && 落空 <= i / 32 + 64; i += 步长) {
      十六字节 候选[块数];
      for (uint64_t k = 0; k < 块数; ++k) {
        十六字节 头, 尾;
        memcpy(&头, 串 + i + k * 块长, 块长);
        memcpy(&尾, 串 + i + k * 块长 + 针长 - 1, 块长);
        候选[k] = (头 == 首字节) & (尾 == 末字节);
      }
      十六字节 任一 = (候选[0] | 候选[1]) | (候选[2] | 候选[3]);
      uint64_t 字[步长 / 8];
      memcpy(字, &任一, 块长);
      if ((字[0] | 字[1]) == 0) continue;
      memcpy(字, 候选, 步长);
      for (uint64_t w = 0; w < 步长 / 8; ++w) {
        for (uint64_t 位 = 字[w] & 各字节高位; 位; 位 &= 位 - 1, ++落空) {
          const char* 处 = 串 + i + w * 8 + static_cast<uint64_t>(__builtin_ctzll(位)) / 8;
          if (memcmp(处 + 1, 针 + 1, 针长 - 2) == 0) return 处;
        }
      }
    }
  }
  return static_cast<const char*>(memmem(串 + i, 串长 - i, 针, 针长));
}

std::string_view 字节视图(锦码值 串) { return {串字节(串), 串长(串)}; }

bool 串相等(锦码值 甲, 锦码值 乙) { return 字节视图(甲) == 字节视图(乙); }

// A text with its character boundaries. The bytes before the first lead byte
// are stray continuation bytes, one character each.
struct 文本 {
  std::string_view 字节;
  uint64_t 首引导;  // position of the first lead byte, or the length

  explicit 文本(锦码值 串) : 字节(字节视图(串)), 首引导(0) {
    while (首引导 < 字节.size() && 是续字节(字节[首引导])) ++首引导;
  }

  uint64_t 长度() const { return 字节.size(); }

  bool 是边界(uint64_t 位置) const { return 位置 <= 首引导 || 位置 == 长度() || !是续字节(字节[位置]); }

  // The end of the character starting at the boundary 位置 < 长度().
  uint64_t 字符结束(uint64_t 位置) const {
    if (位置 < 首引导) return 位置 + 1;
    uint64_t 末 = 位置 + 1;
    while (末 < 长度() && 是续字节(字节[末])) ++末;
    return 末;
  }

  // The start of the character ending at the boundary 位置 > 0.
  uint64_t 字符开始(uint64_t 位置) const {
    uint64_t 始 = 位置 - 1;
    while (始 > 首引导 && 是续字节(字节[始])) --始;
    return 始;
  }

  // The characters before the boundary 位置: the stray continuation bytes
  // before it, one each, and the lead bytes.
  uint64_t 字符序(uint64_t 位置) const {
    uint64_t 散 = 位置 < 首引导 ? 位置 : 首引导;
    return 散 + 非续字节数(字节.data() + 散, 位置 - 散);
  }

  uint64_t 字符数() const { return 字符序(长度()); }

  // The boundary after the first 个数 characters; nothing when there are fewer.
  std::optional<uint64_t> 跳过(uint64_t 个数) const {
    uint64_t 位置 = 0;
    for (; 个数 > 0; --个数) {
      if (位置 == 长度()) return std::nullopt;
      位置 = 字符结束(位置);
    }
    return 位置;
  }

  // Whether the characters from the boundary 位置 on begin with those of 片.
  bool 以此起(uint64_t 位置, std::string_view 片) const {
    return 片.size() <= 长度() - 位置 && 字节.compare(位置, 片.size(), 片) == 0 && 是边界(位置 + 片.size());
  }

  // The first start 位置 >= 起 where the characters begin with those of 片
  // and 片 ends by 止. The bytes are searched first; a byte match that
  // starts or ends inside a character is passed over.
  std::optional<uint64_t> 首次出现(std::string_view 片, uint64_t 起, uint64_t 止) const {
    while (起 + 片.size() <= 止) {
      const char* 处 = 字节查找(字节.data() + 起, 止 - 起, 片.data(), 片.size());
      if (!处) return std::nullopt;
      uint64_t 位置 = static_cast<uint64_t>(处 - 字节.data());
      if (是边界(位置) && 是边界(位置 + 片.size())) return 位置;
      起 = 位置 + 1;
    }
    return std::nullopt;
  }

  // The last such start, searched forward in windows taken from the end.
  std::optional<uint64_t> 末次出现(std::string_view 片) const {
    constexpr uint64_t 窗长 = 1 << 16;
    for (uint64_t 止 = 长度(); 止 >= 片.size();) {
      uint64_t 起 = 止 - 片.size() > 窗长 ? 止 - 片.size() - 窗长 : 0;
      std::optional<uint64_t> 末次;
      for (auto 处 = 首次出现(片, 起, 止); 处; 处 = 首次出现(片, *处 + 1, 止)) 末次 = 处;
      if (末次 || 起 == 0) return 末次;
      止 = 起 + 片.size() - 1;  // the next window holds the starts before 起
    }
    return std::nullopt;
  }

  std::string_view 区间(uint64_t 始, uint64_t 末) const { return 字节.substr(始, 末 - 始); }

  template <class 访问>
  void 逐字符(访问&& 访) const {
    for (uint64_t 位置 = 0; 位置 < 长度();) {
      uint64_t 末 = 字符结束(位置);
      访(区间(位置, 末));
      位置 = 末;
    }
  }
};

// The byte count of a join of many pieces, with the checks every such join
// makes: the running sum must stay below 2^32, the result within the string
// limit.
class 拼接长度 {
 public:
  void 加(uint64_t 字节数) {
    if (字节数 > 0xFFFFFFFFu - 总数) 报错并中止("通字符拼接结果超过运行时长度上限");
    总数 += 字节数;
  }
  uint64_t 总长() const {
    if (总数 > 字节串长度上限) 报错并中止("字节串长度超过运行时上限");
    return 总数;
  }

 private:
  uint64_t 总数 = 0;
};

// A join is given as a producer: 产出(写) calls 写(piece) for every piece in
// order. It runs once to measure and once to copy, so nothing is buffered.
template <class 产出>
uint64_t 量拼接(产出&& 产) {
  拼接长度 长度;
  产([&](std::string_view 片) { 长度.加(片.size()); });
  return 长度.总长();
}

template <class 产出>
锦码值 拼接成串(产出&& 产) {
  锦码值 结果 = 新堆串(量拼接(产));
  char* 写处 = 串字节(结果);
  产([&](std::string_view 片) {
    memcpy(写处, 片.data(), 片.size());
    写处 += 片.size();
  });
  return 结果;
}

template <class 访问>
void 逐元素(锦码值 列, 访问&& 访) {
  for (; 是缀(列); 列 = 列尾(列)) 访(列头(列));
}

// The strings of a list with 分隔符 between neighbours.
auto 间隔产出(锦码值 列, std::string_view 分隔符) {
  return [=](auto&& 写) {
    bool 首个 = true;
    逐元素(列, [&](锦码值 串) {
      if (!首个) 写(分隔符);
      首个 = false;
      写(字节视图(串));
    });
  };
}

constexpr std::string_view 换行 = "\n", 制表符 = "\t", 左引 = "「", 右书名 = "』", 全角冒号 = "：";

// The pieces of the quoted form's inner text.
auto 转义产出(const 文本& 原文) {
  return [&原文](auto&& 写) {
    for (uint64_t 位置 = 0; 位置 < 原文.长度();) {
      uint64_t 末 = 原文.字符结束(位置);
      std::string_view 字 = 原文.区间(位置, 末);
      if (字 == 换行) {
        写("「：换行：」");
      } else if (字 == 制表符) {
        写("「：制表：」");
      } else if (字 == 右书名) {
        写("「：』：」");
      } else if (字 == 左引 && 末 < 原文.长度() && 原文.区间(末, 原文.字符结束(末)) == 全角冒号) {
        写("「：「：：」");
        末 = 原文.字符结束(末);
      } else {
        写(字);
      }
      位置 = 末;
    }
  };
}

}  // namespace

// ---------------------------------------------------------------------------
// Byte-level primitives
// ---------------------------------------------------------------------------
锦码值 锦码_字符串相等(锦码值 甲, 锦码值 乙) { return 爻值(串相等(甲, 乙)); }

锦码值 锦码_是子字符串(锦码值 针, 锦码值 串) {
  return 爻值(串长(针) == 0 || 字节查找(串字节(串), 串长(串), 串字节(针), 串长(针)) != nullptr);
}

锦码值 锦码_字符串字节长度(锦码值 串) { return 整数值(static_cast<int64_t>(串长(串))); }

锦码值 锦码_字符转整数(锦码值 串, 锦码值 序数) {
  int64_t i = 整数(序数);
  if (i < 0 || static_cast<uint64_t>(i) > 串长(串)) 报错并中止("字符串取字节：序数越界");
  return 整数值(static_cast<unsigned char>(串字节(串)[i]));
}

锦码值 锦码_字节转字符串(锦码值 字节) {
  int64_t n = 整数(字节);
  if (n < 1 || n > 255) 报错并中止("字节转字符串只接受一至二百五十五之间的整数");
  char 字 = static_cast<char>(n);
  return 新堆串(&字, 1);
}

锦码值 锦码_字符串拼接(锦码值 甲, 锦码值 乙) {
  uint64_t 总长 = 串长(甲) + 串长(乙);
  if (总长 + 1 > (uint64_t{1} << 32)) 报错并中止("字符串拼接结果超过运行时长度上限");
  // One byte short of that, 新堆串 stops with "字节串长度超过运行时上限".
  锦码值 结果 = 新堆串(总长);
  memcpy(串字节(结果), 串字节(甲), 串长(甲));
  memcpy(串字节(结果) + 串长(甲), 串字节(乙), 串长(乙));
  return 结果;
}

// ---------------------------------------------------------------------------
// Characters and joins
// ---------------------------------------------------------------------------
锦码值 锦码_获取通字符(锦码值 串) {
  文本 原文(串);
  锦码值 形式 = 锦码_新数组形式(原文.字符数());
  锦码值* 槽 = 锦码_数组元素(形式);
  原文.逐字符([&](std::string_view 字) { *槽++ = 新堆串(字.data(), 字.size()); });
  return 形式;
}

锦码值 锦码_串转通字符列(锦码值 串) { return 锦码_数组形式转列(锦码_获取通字符(串)); }

锦码值 锦码_通字符拼接(锦码值 数组形式) {
  return 拼接成串([=](auto&& 写) {
    for (uint64_t i = 0; i < 锦码_数组长度(数组形式); ++i) 写(字节视图(锦码_数组元素(数组形式)[i]));
  });
}

锦码值 锦码_串列拼接(锦码值 列) {
  return 拼接成串([=](auto&& 写) { 逐元素(列, [&](锦码值 串) { 写(字节视图(串)); }); });
}

锦码值 锦码_以分隔符拼接(锦码值 分隔符, 锦码值 列) { return 拼接成串(间隔产出(列, 字节视图(分隔符))); }

锦码值 锦码_拼接各串(std::initializer_list<锦码值> 串们) {
  return 拼接成串([&](auto&& 写) {
    for (锦码值 串 : 串们) 写(字节视图(串));
  });
}

锦码值 锦码_三串合并(锦码值 甲, 锦码值 乙, 锦码值 丙) {
  return 拼接成串([=](auto&& 写) {
    写(字节视图(甲));
    写(字节视图(乙));
    写(字节视图(丙));
  });
}

锦码值 锦码_串列表示(锦码值 列) {
  auto 内文 = 间隔产出(列, "，");
  量拼接(内文);  // the inner join is a join of its own, with its own checks
  return 拼接成串([&](auto&& 写) {
    写("【");
    内文(写);
    写("】");
  });
}

锦码值 锦码_串组相等(锦码值 甲列, 锦码值 乙列) {
  if (锦码_列长度(甲列) != 锦码_列长度(乙列)) return 爻值(false);
  for (; 是缀(甲列); 甲列 = 列尾(甲列), 乙列 = 列尾(乙列))
    if (!串相等(列头(甲列), 列头(乙列))) return 爻值(false);
  return 爻值(true);
}

// ---------------------------------------------------------------------------
// Character-level operations
// ---------------------------------------------------------------------------
锦码值 锦码_串字符数(锦码值 串) { return 整数值(static_cast<int64_t>(文本(串).字符数())); }

锦码值 锦码_串开头是(锦码值 前缀, 锦码值 串) { return 爻值(文本(串).以此起(0, 字节视图(前缀))); }

锦码值 锦码_串结尾是(锦码值 后缀, 锦码值 串) {
  文本 原文(串);
  uint64_t 尾长 = 串长(后缀);
  return 爻值(尾长 <= 原文.长度() && 原文.是边界(原文.长度() - 尾长) &&
              原文.以此起(原文.长度() - 尾长, 字节视图(后缀)));
}

// The character positions visited are those of a text of at least one
// character: an empty target matches at the first and at the last.
锦码值 锦码_串搜索(锦码值 从左, 锦码值 目标, 锦码值 串) {
  文本 原文(串);
  std::string_view 目 = 字节视图(目标);
  if (原文.长度() == 0) return 可无值();
  std::optional<uint64_t> 处;
  if (目.empty())
    处 = 真(从左) ? 0 : 原文.字符开始(原文.长度());
  else
    处 = 真(从左) ? 原文.首次出现(目, 0, 原文.长度()) : 原文.末次出现(目);
  if (!处) return 可无值();
  return 新可有(整数值(static_cast<int64_t>(原文.字符序(*处))));
}

锦码值 锦码_串是模糊子序列(锦码值 查询, 锦码值 目标) {
  文本 问(查询), 答(目标);
  uint64_t 问位 = 0, 答位 = 0;
  while (问位 < 问.长度()) {
    if (答位 == 答.长度()) return 爻值(false);
    uint64_t 问末 = 问.字符结束(问位), 答末 = 答.字符结束(答位);
    if (问.区间(问位, 问末) == 答.区间(答位, 答末)) 问位 = 问末;
    答位 = 答末;
  }
  return 爻值(true);
}

锦码值 锦码_串含非阿斯基字符(锦码值 串) {
  bool 有 = false;
  文本(串).逐字符([&](std::string_view 字) { 有 = 有 || static_cast<unsigned char>(字[0]) > 127; });
  return 爻值(有);
}

锦码值 锦码_串查找替换(锦码值 串, 锦码值 查找, 锦码值 替换) {
  // An empty find text matches everywhere without consuming anything: the
  // text is left as it is.
  if (串长(查找) == 0) return 串;
  文本 原文(串);
  std::string_view 找 = 字节视图(查找), 换 = 字节视图(替换);
  return 拼接成串([&](auto&& 写) {
    uint64_t 位置 = 0;
    while (std::optional<uint64_t> 处 = 原文.首次出现(找, 位置, 原文.长度())) {
      写(原文.区间(位置, *处));
      写(换);
      位置 = *处 + 找.size();
    }
    写(原文.区间(位置, 原文.长度()));
  });
}

锦码值 锦码_表示串(锦码值 串) {
  文本 原文(串);
  auto 内文 = 转义产出(原文);
  量拼接(内文);  // the escaped text is joined first, then bracketed
  return 拼接成串([&](auto&& 写) {
    写("『");
    内文(写);
    写("』");
  });
}

锦码值 锦码_串按分隔串切分(锦码值 分隔符, 锦码值 串) {
  文本 原文(串);
  std::string_view 分 = 字节视图(分隔符);
  锦码值 首格 = 罄值(), 末格 = 空值();
  auto 收下 = [&](uint64_t 始, uint64_t 末) {
    std::string_view 片 = 原文.区间(始, 末);
    锦码值 格 = 新缀(新堆串(片.data(), 片.size()), 罄值());
    (种类(末格) == 空值类 ? 首格 : 列尾(末格)) = 格;
    末格 = 格;
  };
  uint64_t 片始 = 0;
  // An empty separator never cuts: the text is one piece.
  if (!分.empty()) {
    while (std::optional<uint64_t> 处 = 原文.首次出现(分, 片始, 原文.长度())) {
      收下(片始, *处);
      片始 = *处 + 分.size();
    }
  }
  收下(片始, 原文.长度());
  return 首格;
}

std::optional<锦码值> 截取字符(锦码值 串, int64_t 开始, int64_t 结束) {
  if (开始 < 0) return std::nullopt;
  文本 原文(串);
  std::optional<uint64_t> 始 = 原文.跳过(static_cast<uint64_t>(开始));
  if (!始) return std::nullopt;
  // The count taken is 结束 - 开始 with the language's wrapping subtraction;
  // a negative count never reaches zero and takes everything.
  int64_t 个数 = static_cast<int64_t>(static_cast<uint64_t>(结束) - static_cast<uint64_t>(开始));
  uint64_t 末 = 个数 < 0 ? 原文.长度() : *始;
  for (; 个数 > 0 && 末 < 原文.长度(); --个数) 末 = 原文.字符结束(末);
  std::string_view 字 = 原文.区间(*始, 末);
  return 新堆串(字.data(), 字.size());
}

std::optional<锦码值> 去除开头字符(锦码值 串, uint64_t 个数) {
  文本 原文(串);
  std::optional<uint64_t> 始 = 原文.跳过(个数);
  if (!始) return std::nullopt;
  std::string_view 字 = 原文.区间(*始, 原文.长度());
  return 新堆串(字.data(), 字.size());
}

std::optional<锦码值> 去除结尾字符(锦码值 串, uint64_t 个数) {
  文本 原文(串);
  uint64_t 总数 = 原文.字符数();
  if (个数 > 总数) return std::nullopt;
  uint64_t 末 = *原文.跳过(总数 - 个数);
  return 新堆串(原文.字节.data(), 末);
}
