// 标准库/数据结构/字符流术: a scanner's cursor over the bytes of a string.
//
// A stream is the tuple (string, its byte length, byte position). Every move
// makes a new stream, so an old one stays valid for backtracking.
#include "字符流术.h"

#include "运行时支持库/服务/字符流.h"

namespace 标准库::数据结构::字符流术 {

static 锦码值 流串(锦码值 流) { return 元素(流, 0); }
static int64_t 流长度(锦码值 流) { return 整数(元素(流, 1)); }
static 锦码值 流位置(锦码值 流) { return 元素(流, 2); }

// The stream over the same string at another position. Positions add with
// the language's wrapping arithmetic.
static 锦码值 移动(锦码值 流, int64_t 字节数) {
  auto 新位置 = static_cast<int64_t>(static_cast<uint64_t>(整数(流位置(流))) + static_cast<uint64_t>(字节数));
  return 新元组({流串(流), 元素(流, 1), 整数值(新位置)});
}

static 锦码值 创建(锦码值 串) { return 新元组({锦码_字符串获取字节数组(串), 锦码_字符串字节数组长度(串), 整数值(0)}); }

static 锦码值 剩余(锦码值 流) { return 锦码_子字符串从字节序数开始(流串(流), 流位置(流)); }

static 锦码值 匹配(锦码值 流, 锦码值 文本) { return 锦码_字符串匹配(流串(流), 流位置(流), 文本); }

// The text is not compared: callers match first.
static 锦码值 前进(锦码值 流, 锦码值 文本) { return 移动(流, 整数(锦码_字符串字节数组长度(文本))); }

static 锦码值 位置相等(锦码值 甲, 锦码值 乙) { return 爻值(整数(流位置(甲)) == 整数(流位置(乙))); }

static 锦码值 已经结束(锦码值 流) { return 爻值(整数(流位置(流)) == 流长度(流)); }

锦码体(获取下个字符体, 实参名(原流), 局部名())
  if (整数(流位置(实参(原流))) == 流长度(实参(原流))) 抛出事故(静态串("无法获取下个字符"));
  锦码值 字 = 锦码_字符串获取字节序数当前字符(流串(实参(原流)), 流位置(实参(原流)));
  返回(新元组({字, 移动(实参(原流), static_cast<int64_t>(串长(字)))}));
锦码体结束

// (decoded text, the stream past the closing quote, the null value).
static 锦码值 获取癸象字符串(锦码值 流) {
  锦码值 扫描 = 锦码_字符串获取JSON字符串(流串(流), 流位置(流));
  return 新元组({元素(扫描, 0), 移动(流, 整数(元素(扫描, 1))), 空值()});
}

登记锦码模块(标准库_数据结构_字符流术_各定义);

}  // namespace 标准库::数据结构::字符流术
