// Byte-position primitives of character streams, and the JSON string scan.
#include "字符流.h"

#include <cstring>

static bool 是续字节(unsigned char 字节) { return (字节 & 0xC0) == 0x80; }

锦码值 锦码_字符串字节数组长度(锦码值 串) { return 整数值(static_cast<int64_t>(串长(串))); }

锦码值 锦码_字符串获取字节数组(锦码值 串) { return 串; }

锦码值 锦码_子字符串从字节序数开始(锦码值 串, 锦码值 序数) {
  int64_t i = 整数(序数);
  if (i < 0 || static_cast<uint64_t>(i) > 串长(串)) 报错并中止("取子字符串：序数越界");
  return 新堆串(串字节(串) + i, 串长(串) - static_cast<uint64_t>(i));
}

锦码值 锦码_字符串匹配(锦码值 串, 锦码值 序数, 锦码值 文本) {
  int64_t i = 整数(序数);
  if (i < 0 || static_cast<uint64_t>(i) > 串长(串)) return 爻值(false);
  uint64_t 余长 = 串长(串) - static_cast<uint64_t>(i);
  return 爻值(串长(文本) <= 余长 && memcmp(串字节(串) + i, 串字节(文本), 串长(文本)) == 0);
}

锦码值 锦码_字符串获取字节序数当前字符(锦码值 串, 锦码值 序数) {
  int64_t i = 整数(序数);
  uint64_t 长度 = 串长(串);
  if (i < 0 || static_cast<uint64_t>(i) >= 长度) 报错并中止("取 UTF-8 字符：序数越界");
  const auto* 字节 = reinterpret_cast<const unsigned char*>(串字节(串));
  uint64_t 末 = static_cast<uint64_t>(i) + 1;
  while (末 < 长度 && 是续字节(字节[末])) ++末;
  return 新堆串(串字节(串) + i, 末 - static_cast<uint64_t>(i));
}

// ---------------------------------------------------------------------------
// JSON string literals
// ---------------------------------------------------------------------------
// The byte an escape stands for, or -1 for an escape JSON does not have here
// (\u included).
static int 转义字节(char 字) {
  switch (字) {
    case '"':
    case '/':
    case '\\':
      return 字;
    case 'b':
      return 8;
    case 'f':
      return 12;
    case 'n':
      return 10;
    case 'r':
      return 13;
    case 't':
      return 9;
    default:
      return -1;
  }
}

// The position of the closing quote of the literal opened at 开引号.
static uint64_t 闭引号位置(const char* 字节, uint64_t 长度, uint64_t 开引号) {
  uint64_t k = 开引号 + 1;
  while (k < 长度 && 字节[k] != '"') k += 字节[k] == '\\' ? 2 : 1;
  if (k >= 长度) 报错并中止("JSON字符串必须以引号结束");
  return k;
}

// Decodes the bytes in [始, 末) into 输出 (when given) and returns the decoded
// length; run once to measure and once to write.
static uint64_t 解码(const char* 字节, uint64_t 始, uint64_t 末, char* 输出) {
  uint64_t 写数 = 0;
  for (uint64_t k = 始; k < 末; ++k) {
    char 字 = 字节[k];
    if (字 == '\\') {
      int 值 = 转义字节(字节[++k]);
      if (值 < 0) 报错并中止("JSON字符串中的转义字符不合法");
      字 = static_cast<char>(值);
    }
    if (输出) 输出[写数] = 字;
    ++写数;
  }
  return 写数;
}

锦码值 锦码_字符串获取JSON字符串(锦码值 串, 锦码值 序数) {
  int64_t i = 整数(序数);
  uint64_t 长度 = 串长(串);
  const char* 字节 = 串字节(串);
  if (i < 0 || static_cast<uint64_t>(i) >= 长度) 报错并中止("JSON 字符串开始序数越界");
  auto 开 = static_cast<uint64_t>(i);
  if (字节[开] != '"') 报错并中止("JSON字符串必须以引号开始");
  uint64_t 闭 = 闭引号位置(字节, 长度, 开);
  锦码值 文本 = 新堆串(解码(字节, 开 + 1, 闭, nullptr));
  解码(字节, 开 + 1, 闭, 串字节(文本));
  return 新元组({文本, 整数值(static_cast<int64_t>(闭 - 开 + 1))});
}
