// 标准库/操作系统/时间: elapsed time and the local date and time.
#include "时间.h"

#include "运行时支持库/服务/数值.h"
#include "运行时支持库/服务/时间随机.h"

namespace 标准库::操作系统::时间 {

// Seconds between two nanosecond stamps, six digits after the point. The
// product with 1e-9 (not a division by 1e9) fixes the last bit of rounding.
static 锦码值 用时秒数(锦码值 开始, 锦码值 结束) {
  return 锦码_小数转字符串(锦码_小数乘(锦码_小数减(结束, 开始), 小数值(1e-9)));
}

登记锦码模块(标准库_操作系统_时间_各定义);

}  // namespace 标准库::操作系统::时间
