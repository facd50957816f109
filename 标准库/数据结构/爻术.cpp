// 标准库/数据结构/爻术: truth-value logic.
//
// 非, 且 and 或者 write their results with tag word 0, as the language's own
// truth literals are; every reader looks at payload bit 0 only.
#include "爻术.h"

namespace 标准库::数据结构::爻术 {

static 锦码值 取非(锦码值 a) { return 无标签爻值(!真(a)); }
// Both arguments are already computed: there is no short-circuit.
static 锦码值 取且(锦码值 a, 锦码值 b) { return 无标签爻值(真(a) && 真(b)); }
static 锦码值 取或(锦码值 a, 锦码值 b) { return 无标签爻值(真(a) || 真(b)); }
static 锦码值 表示爻(锦码值 a) { return 真(a) ? 静态串("阳") : 静态串("阴"); }
static 锦码值 爻同(锦码值 a, 锦码值 b) { return 爻值(真(a) == 真(b)); }

登记锦码模块(标准库_数据结构_爻术_各定义);

}  // namespace 标准库::数据结构::爻术
