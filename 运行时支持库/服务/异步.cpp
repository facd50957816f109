// The scheduler's wait: one poll over all registered descriptors.
#include "异步.h"

#include <errno.h>
#include <poll.h>

#include <cstdlib>

#include "传输控制协议.h"

static constexpr uint64_t 最多关注项 = 0x7FFFFFFF;

static 锦码值 失败(int64_t 状态) { return 新元组({整数值(状态), 锦码_新数组形式(0)}); }

// A pair (descriptor 0 ... 0x7FFFFFFF, interest).
static bool 是有效关注项(锦码值 对) {
  int64_t 描述符 = 整数(元素(对, 0));
  return 描述符 >= 0 && 描述符 <= 0x7FFFFFFF && 是有效关注(整数(元素(对, 1)));
}

// The pairs' count, or nothing when it is past the limit or past the
// elements the form holds.
static bool 读关注项数(锦码值 形式, uint64_t* 个数) {
  *个数 = 锦码_数组长度(形式);
  return *个数 <= 最多关注项 && *个数 <= 元素数(元素(形式, 0));
}

锦码值 锦码_异步_输入输出多路等待(锦码值 关注项们, 锦码值 超时) {
  uint64_t n;
  if (!是有效超时(超时) || !读关注项数(关注项们, &n)) return 失败(-EINVAL);
  const 锦码值* 对们 = 锦码_数组元素(关注项们);
  for (uint64_t i = 0; i < n; ++i)
    if (!是有效关注项(对们[i])) return 失败(-EINVAL);
  pollfd* 项 = nullptr;
  if (n > 0 && !(项 = static_cast<pollfd*>(malloc(n * sizeof(pollfd))))) return 失败(-ENOMEM);
  for (uint64_t i = 0; i < n; ++i)
    项[i] = {static_cast<int>(整数(元素(对们[i], 0))), 关注转轮询事件(整数(元素(对们[i], 1))), 0};
  if (轮询直到超时(项, n, static_cast<int>(整数(超时))) < 0) {
    int 错误 = errno;
    free(项);
    return 失败(-错误);
  }
  锦码值 掩码们 = 锦码_新数组形式(n);
  for (uint64_t i = 0; i < n; ++i) 锦码_数组元素(掩码们)[i] = 整数值(轮询事件转掩码(项[i].revents));
  free(项);
  return 新元组({整数值(传输状态::成功), 掩码们});
}
