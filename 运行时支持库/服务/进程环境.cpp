// The command line, environment variables, the system and process exit.
//
// Argument strings are never copied: the static strings handed out point
// into the process's argument memory, which lives for the whole run.
#include "进程环境.h"

#include <cstdlib>
#include <cstring>

#include "运行时支持库/核心/启动.h"
#include "运行时支持库/核心/平台.h"

static 锦码值 参数串(const char* 参数) { return 静态串(参数, strlen(参数)); }

锦码值 锦码_获取命令行程序名() {
  if (全局参数数量 < 1 || 全局参数值 == nullptr) return 静态串("");
  return 参数串(全局参数值[0]);
}

锦码值 锦码_获取命令行参数() {
  uint64_t n = 全局参数数量 >= 2 ? static_cast<uint64_t>(全局参数数量 - 1) : 0;
  锦码值 形式 = 锦码_新数组形式(n);
  锦码值* 元素槽 = 锦码_数组元素(形式);
  for (uint64_t i = 0; i < n; ++i) 元素槽[i] = 参数串(全局参数值[i + 1]);
  return 形式;
}

锦码值 锦码_获取环境变量(锦码值 名字) {
  const char* 值 = getenv(串字节(名字));
  if (值 == nullptr) return 新元组({爻值(false), 静态串("")});
  锦码值 副本 = 新堆串(值, strlen(值));
  return 新元组({爻值(true), 副本});
}

// The answers are fixed when the runtime is built.
锦码值 锦码_运行于Windows() { return 爻值(锦码_系统为Windows); }
锦码值 锦码_运行于MacOS() { return 爻值(锦码_系统为MacOS); }
锦码值 锦码_运行于Linux() { return 爻值(锦码_系统为Linux); }

锦码值 锦码_退出进程(锦码值 状态) { exit(static_cast<int>(整数(状态))); }
