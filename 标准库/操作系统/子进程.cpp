// 标准库/操作系统/子进程: running outside programs.
//
// The four ways of running forward to one runtime service each, with the
// argument list turned into the array form natively. The two checked runs
// echo the command, capture its output and raise a ready-made report when
// it fails.
#include "子进程.h"

#include <cstdio>
#include <cstring>

#include "运行时支持库/服务/子进程.h"

namespace 标准库::操作系统::子进程 {

锦码值 获取输出, 运行, 运行并传递输出, 运行并继承标准流, 命令输出错误文字, 成功运行并打印结果, 成功运行;

static 锦码值 获取输出服务(锦码值 命令, 锦码值 参数) {
  return 锦码_同步运行子进程并获取输出(命令, 锦码_列转数组形式(参数));
}
static 锦码值 运行服务(锦码值 命令, 锦码值 参数) { return 锦码_同步运行子进程(命令, 锦码_列转数组形式(参数)); }
static 锦码值 运行并传递输出服务(锦码值 命令, 锦码值 参数) {
  return 锦码_同步运行子进程并传递输出(命令, 锦码_列转数组形式(参数));
}
static 锦码值 运行并继承标准流服务(锦码值 命令, 锦码值 参数) {
  return 锦码_同步运行子进程并继承标准流(命令, 锦码_列转数组形式(参数));
}

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------
// The length rules of joining many strings: the running sum may not pass
// 2^32 - 1 bytes; 新堆串 refuses a result past the string limit.
static void 累加长度(uint64_t* 总长, uint64_t 长度) {
  if (长度 > UINT64_C(0xFFFFFFFF) - *总长) 报错并中止("通字符拼接结果超过运行时长度上限");
  *总长 += 长度;
}

static char* 追加字节(char* 到, 锦码值 串) {
  memcpy(到, 串字节(串), 串长(串));
  return 到 + 串长(串);
}

static 锦码值 拼接(std::initializer_list<锦码值> 段们) {
  uint64_t 总长 = 0;
  for (锦码值 段 : 段们) 累加长度(&总长, 串长(段));
  锦码值 结果 = 新堆串(总长);
  char* 写 = 串字节(结果);
  for (锦码值 段 : 段们) 写 = 追加字节(写, 段);
  return 结果;
}

// The elements of a list of strings with one space between neighbours.
static 锦码值 以空格连接(锦码值 列) {
  uint64_t 总长 = 0;
  for (锦码值 格 = 列; 是缀(格); 格 = 列尾(格)) {
    if (是缀(列尾(格))) 累加长度(&总长, 1);
    累加长度(&总长, 串长(列头(格)));
  }
  锦码值 结果 = 新堆串(总长);
  char* 写 = 串字节(结果);
  for (锦码值 格 = 列; 是缀(格); 格 = 列尾(格)) {
    写 = 追加字节(写, 列头(格));
    if (是缀(列尾(格))) *写++ = ' ';
  }
  return 结果;
}

// One line on standard error, as printing the pieces' concatenation with
// "%s\n" would write it: the first zero byte ends the text.
static void 标准错误打印各段(std::initializer_list<锦码值> 段们) {
  for (锦码值 段 : 段们) {
    size_t n = strnlen(串字节(段), 串长(段));
    fwrite(串字节(段), 1, n, stderr);
    if (n < 串长(段)) break;
  }
  fputc('\n', stderr);
  fflush(stderr);
}

static 锦码值 错误文字(锦码值 标题, 锦码值 命令, 锦码值 参数文字, 锦码值 标准输出, 锦码值 标准错误) {
  return 拼接({标题, 命令, 静态串(" "), 参数文字, 静态串("\n标准输出："), 标准输出, 静态串("\n错误输出："), 标准错误});
}

// ---------------------------------------------------------------------------
// Checked runs
// ---------------------------------------------------------------------------
// Locals: 0 the argument text, 1 the output triple.
static 锦码体(成功运行并打印结果体, 2, 2) {
  锦码_栈指针 = 帧;
  局部(0) = 以空格连接(实参(1));
  标准错误打印各段({实参(0), 静态串(" "), 局部(0), 静态串("  ")});
  局部(1) = 获取输出服务(实参(0), 实参(1));
  标准错误打印各段({静态串("标准输出："), 元素(局部(1), 1)});
  标准错误打印各段({静态串("错误输出："), 元素(局部(1), 2)});
  if (真(元素(局部(1), 0))) 返回(无标签爻值(true));
  抛出事故(错误文字(静态串("命令执行失败"), 实参(0), 局部(0), 元素(局部(1), 1), 元素(局部(1), 2)));
} 锦码体结束

static 锦码体(成功运行体, 2, 2) {
  锦码_栈指针 = 帧;
  局部(0) = 以空格连接(实参(1));
  局部(1) = 获取输出服务(实参(0), 实参(1));
  if (真(元素(局部(1), 0))) 返回(无标签爻值(true));
  抛出事故(错误文字(静态串("命令执行失败：\n"), 实参(0), 局部(0), 元素(局部(1), 1), 元素(局部(1), 2)));
} 锦码体结束

static const 锦码定义 定义表[] = {
    定义服务<&获取输出服务>("获取输出", &获取输出),
    定义服务<&运行服务>("运行", &运行),
    定义服务<&运行并传递输出服务>("运行并传递输出", &运行并传递输出),
    定义服务<&运行并继承标准流服务>("运行并继承标准流", &运行并继承标准流),
    定义服务<&错误文字>("命令输出错误文字", &命令输出错误文字),
    定义柯里<&成功运行并打印结果体, 2>("成功运行并打印结果", &成功运行并打印结果),
    定义柯里<&成功运行体, 2>("成功运行", &成功运行),
};
登记锦码模块("标准库/操作系统/子进程", 定义表);

}  // namespace 标准库::操作系统::子进程
