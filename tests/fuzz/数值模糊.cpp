// Number reading on any bytes: 锦码_字符串转整数 and 锦码_字符串转小数 read
// what strtoll and strtod read from the same bytes (up to the first NUL, as
// every string is NUL-terminated), and the integer's text reads back as the
// integer.
#include <cmath>
#include <cstring>

#include "模糊公用.h"
#include "运行时支持库/服务/数值.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* 数据, size_t 长度) {
  std::string 文(reinterpret_cast<const char*>(数据), 长度);
  锦码值 串值 = 新堆串(文.data(), 文.size());

  int64_t 整 = 整数(锦码_字符串转整数(串值));
  必须(整 == strtoll(文.c_str(), nullptr, 10));
  必须(整数(锦码_字符串转整数(锦码_整数转字符串(整数值(整)))) == 整);

  double 小 = 小数(锦码_字符串转小数(串值)), 期望 = strtod(文.c_str(), nullptr);
  必须((std::isnan(小) && std::isnan(期望)) || std::memcmp(&小, &期望, sizeof 小) == 0);
  锦码_小数转字符串(小数值(小));
  锦码_小数转整数(小数值(小));
  时而回收();
  return 0;
}
