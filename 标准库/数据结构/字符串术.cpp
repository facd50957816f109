// 标准库/数据结构/字符串术: strings and characters.
//
// The operations are those of character lists (a string split into one
// string per character), but computed on the bytes: counts, positions and
// cuts are in characters, with no per-character allocation. A text that
// begins with continuation bytes (0x80-0xBF, no lead byte before them) counts
// each of them as a character of its own, in the split and in every count
// and position alike (see 运行时支持库/服务/字符串.h).
#include "字符串术.h"

#include "多态列.h"
#include "运行时支持库/服务/字符串.h"
#include "运行时支持库/服务/拼音.h"

namespace 标准库::数据结构::字符串术 {

static 锦码值 从左搜索(锦码值 目标, 锦码值 串) { return 锦码_串搜索(爻值(true), 目标, 串); }
static 锦码值 从右搜索(锦码值 目标, 锦码值 串) { return 锦码_串搜索(爻值(false), 目标, 串); }

// (text, string): the string without as many characters as the text has at
// its end (去除结尾字符) or its start (去除开头字符). The cuts skip
// characters the way the list operation 放 does, which raises "索引异常" when
// there are fewer to skip.
template <std::optional<锦码值> (*去除字符)(锦码值 串, uint64_t 个数)>
锦码体(去除串端体, 实参名(所去文字, 原串), 局部名())
std::optional<锦码值> 余下 = 去除字符(实参(原串), static_cast<uint64_t>(整数(锦码_串字符数(实参(所去文字)))));
if (!余下) 抛出事故(静态串("索引异常"));
返回(*余下);
锦码体结束

锦码体(获取子字符串体, 实参名(开始位置, 结束位置, 原串), 局部名())
  std::optional<锦码值> 子串 = 截取字符(实参(原串), 整数(实参(开始位置)), 整数(实参(结束位置)));
  if (!子串) 抛出事故(静态串("索引异常"));
  返回(*子串);
锦码体结束

// Positions past the end are refused here, negative ones by the runtime.
锦码体(字符转整数体, 实参名(原串, 位置), 局部名())
  if (整数(实参(位置)) > static_cast<int64_t>(串长(实参(原串)))) 抛出事故(静态串("序数超出范围"));
  返回(锦码_字符转整数(实参(原串), 实参(位置)));
锦码体结束

// (f, list): the texts f gives for the elements, first to last, shown as
// 串列表示 shows a list of strings.
锦码体(多态列表示体, 实参名(表示函数, 原列), 局部名())
  调用多(多态列::态射, 实参(原列), 实参(表示函数));
  返回(锦码_串列表示(结果()));
锦码体结束

锦码体(可选值表示体, 实参名(表示函数, 可选), 局部名())
  if (构造序号(实参(可选)) == 可无序号) 返回(静态串("可无"));
  调用(实参(表示函数), 字段(实参(可选), 0));
  返回(锦码_三串合并(静态串("可有（"), 结果(), 静态串("）")));
锦码体结束

登记锦码模块(标准库_数据结构_字符串术_各定义);

}  // namespace 标准库::数据结构::字符串术
