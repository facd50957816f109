// 标准库/操作系统/路径: splitting and joining paths as text.
//
// The operations count characters (a lead byte and the continuation bytes
// after it). The separator and the other marks they look for are single
// ASCII bytes, so they work on the bytes directly: such a mark is a whole
// character exactly when no continuation byte follows it.
#include "路径.h"

#include <cstring>

#include "运行时支持库/核心/平台.h"

namespace 标准库::操作系统::路径 {

#if 锦码_系统为Windows
static constexpr char 分隔符 = '\\';
#else
static constexpr char 分隔符 = '/';
#endif
static constexpr char 分隔符文字[] = {分隔符, '\0'};

static bool 是续字节(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Is the character at byte i of the n bytes exactly the ASCII mark?
static bool 字符是(const char* 字节, uint64_t n, uint64_t i, char 记号) {
  return i < n && 字节[i] == 记号 && (i + 1 == n || !是续字节(字节[i + 1]));
}

// Where the second character begins. Continuation bytes at the start, with
// no lead byte before them, are characters of their own.
static uint64_t 第二字符位置(const char* 字节, uint64_t n) {
  uint64_t i = 1;
  if (n > 0 && !是续字节(字节[0]))
    while (i < n && 是续字节(字节[i])) ++i;
  return i;
}

// Byte position of the last separator character, or n when there is none.
static uint64_t 末分隔符位置(锦码值 路径) {
  const char* 字节 = 串字节(路径);
  uint64_t n = 串长(路径);
  for (uint64_t i = n; i-- > 0;)
    if (字符是(字节, n, i, 分隔符)) return i;
  return n;
}

struct 片段 {
  const char* 字节;
  uint64_t 长度;
};

static 片段 全部(锦码值 串) { return {串字节(串), 串长(串)}; }

// The pieces joined into a new string, with the length rules of joining
// many strings.
static 锦码值 接合(std::initializer_list<片段> 片段们) {
  uint64_t 总长 = 0;
  for (片段 p : 片段们) {
    if (p.长度 > UINT64_C(0xFFFFFFFF) - 总长) 报错并中止("通字符拼接结果超过运行时长度上限");
    总长 += p.长度;
  }
  锦码值 结果 = 新堆串(总长);
  char* 写 = 串字节(结果);
  for (片段 p : 片段们) {
    memcpy(写, p.字节, p.长度);
    写 += p.长度;
  }
  return 结果;
}

static 锦码值 取文件夹名(锦码值 路径) {
  uint64_t i = 末分隔符位置(路径);
  if (i == 串长(路径)) return 静态串("");
  return 新堆串(串字节(路径), i);
}

// What follows the folder name and its separator; the whole path when the
// folder name is empty (no separator, or only a leading one).
static 锦码值 取文件名(锦码值 路径) {
  uint64_t i = 末分隔符位置(路径);
  if (i == 串长(路径) || i == 0) return 路径;
  return 新堆串(串字节(路径) + i + 1, 串长(路径) - i - 1);
}

// Leading "./" of the addition are dropped one by one, "." alone leaves the
// base, and exactly one separator stands between the two; nothing else is
// normalised.
static 锦码值 合并(锦码值 基, 锦码值 追加) {
  const char* 字节 = 串字节(追加);
  uint64_t n = 串长(追加), 起 = 0;
  for (;;) {
    if (n - 起 == 1 && 字节[起] == '.') return 基;
    if (!字符是(字节, n, 起, '.') || !字符是(字节, n, 起 + 1, 分隔符)) break;
    起 += 2;
  }
  片段 余下{字节 + 起, n - 起};
  bool 基以分隔符结尾 = 串长(基) > 0 && 串字节(基)[串长(基) - 1] == 分隔符;
  bool 余下以分隔符开头 = 字符是(字节, n, 起, 分隔符);
  if (基以分隔符结尾 && 余下以分隔符开头) return 接合({全部(基), {余下.字节 + 1, 余下.长度 - 1}});
  if (基以分隔符结尾 || 余下以分隔符开头) return 接合({全部(基), 余下});
  return 接合({全部(基), {分隔符文字, 1}, 余下});
}

// "/…", "?:/…" with any first character, and "file://…".
static 锦码值 是绝对路径(锦码值 路径) {
  const char* 字节 = 串字节(路径);
  uint64_t n = 串长(路径);
  if (n == 0) return 爻值(false);
  if (字符是(字节, n, 0, '/')) return 爻值(true);
  uint64_t 第二 = 第二字符位置(字节, n);
  if (字符是(字节, n, 第二, ':') && 字符是(字节, n, 第二 + 1, '/')) return 爻值(true);
  static constexpr char 文件协议[] = "file://";
  constexpr uint64_t 协议长 = sizeof 文件协议 - 1;
  return 爻值(n >= 协议长 && memcmp(字节, 文件协议, 协议长) == 0 && 字符是(字节, n, 协议长 - 1, '/'));
}

登记锦码模块(标准库_操作系统_路径_各定义);

}  // namespace 标准库::操作系统::路径
