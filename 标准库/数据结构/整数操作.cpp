// 标准库/数据结构/整数操作: integer comparison, arithmetic and text forms.
//
// 等 and 大于 write kind-5 truth values. 不等于, 小于 and 等零 are defined
// through 非 and 且 and so carry their tag word 0; they are computed here
// directly with the same results.
#include "整数操作.h"

#include "运行时支持库/服务/数值.h"

namespace 标准库::数据结构::整数操作 {

static 锦码值 相等(锦码值 a, 锦码值 b) { return 爻值(整数(a) == 整数(b)); }
static 锦码值 较大(锦码值 a, 锦码值 b) { return 爻值(整数(a) > 整数(b)); }
// 非(等(a, b))
static 锦码值 不相等(锦码值 a, 锦码值 b) { return 无标签爻值(整数(a) != 整数(b)); }
// 且(非(大于(a, b)), 非(等(a, b)))
static 锦码值 较小(锦码值 a, 锦码值 b) { return 无标签爻值(整数(a) < 整数(b)); }
// Wraps like 加: unsigned arithmetic is defined on overflow.
static 锦码值 相减(锦码值 a, 锦码值 b) {
  return 整数值(static_cast<int64_t>(static_cast<uint64_t>(整数(a)) - static_cast<uint64_t>(整数(b))));
}
static 锦码值 是零(锦码值 n) { return 无标签爻值(整数(n) == 0); }
// b when a < b, else a: equal arguments give the first.
static 锦码值 较大者(锦码值 a, 锦码值 b) { return 整数(a) < 整数(b) ? b : a; }

登记锦码模块(标准库_数据结构_整数操作_各定义);

}  // namespace 标准库::数据结构::整数操作
