// The memory one GET costs: fetches the URL given as the argument through
// 获取, keeps the response and runs a collection, as a program that goes on
// would, then prints the body's size and the process's peak resident memory,
// before the request and in all, with its ratio to the body. The server is
// another process (for example python3 -m http.server over a folder holding
// a large file), so its copy of the body is not counted.
#include <sys/resource.h>

#include <string>

#include "基准公用.h"
#include "标准库/网络/超文本传输协议.h"

static double 峰值兆字节() {
  rusage 用量;
  getrusage(RUSAGE_SELF, &用量);
  return static_cast<double>(用量.ru_maxrss) / 1024;  // KiB on Linux, bytes on macOS
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s http://127.0.0.1:PORT/FILE\n", argv[0]);
    return 2;
  }
  启动基准运行时(argc, argv);
  static 锦码值 响应值;
  锦码_登记垃圾回收根(静态对象指针(&响应值));
  double 之前 = 峰值兆字节();
  std::string 网址 = argv[1];
  double 秒 =
      用时([&] { 响应值 = 锦码_调用闭包(标准库::网络::超文本传输协议::获取, {新堆串(网址.data(), 网址.size())}); });
  锦码_强制垃圾回收();
  double 正文兆字节 = static_cast<double>(串长(元素(响应值, 3))) / (1 << 20);
  double 峰值 = 峰值兆字节();
  printf("body %.1f MiB in %.3f s; peak RSS %.1f MiB before, %.1f MiB in all: %.2f x the body\n", 正文兆字节, 秒, 之前,
         峰值, 峰值 / 正文兆字节);
  return 0;
}
