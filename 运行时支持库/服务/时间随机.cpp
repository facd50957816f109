// Time and randomness.
#include "时间随机.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

锦码值 锦码_获取当前纳秒时间() {
  timespec 现在;
  clock_gettime(CLOCK_MONOTONIC, &现在);
  int64_t 纳秒 = static_cast<int64_t>(现在.tv_sec) * 1000000000 + 现在.tv_nsec;
  return 小数值(static_cast<double>(纳秒));
}

// strftime gives 0 both for a text that does not fit and for an empty one,
// and leaves the area undefined in the first case: either way the answer is
// the empty string, and the area is never read.
锦码值 锦码_格式化当前本地日期时间(锦码值 格式) {
  size_t 区长 = 2 * 串长(格式);
  if (区长 == 0) return 新堆串(0);
  time_t 此刻 = time(nullptr);
  const tm* 本地 = localtime(&此刻);
  if (本地 == nullptr) return 新堆串(0);
  std::vector<char> 区(区长);
  size_t 长度 = strftime(区.data(), 区长, 串字节(格式), 本地);
  return 新堆串(区.data(), 长度);
}

锦码值 锦码_获取当前本地日期时间字符串() {
  time_t 此刻 = time(nullptr);
  const char* 文本 = ctime(&此刻);
  if (文本 == nullptr) return 新堆串(0);
  return 新堆串(文本, strlen(文本));
}

锦码值 锦码_获取随机整数(锦码值 上界) {
  uint64_t R = static_cast<uint64_t>(rand());
  uint64_t 模 = static_cast<uint64_t>(整数(上界));
  return 整数值(static_cast<int64_t>(模 == 0 ? R : R % 模));
}

锦码值 锦码_获取随机小数() { return 小数值(rand() / 2147483647.0); }
