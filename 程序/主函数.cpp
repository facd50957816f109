// The process entry of the program: the runtime's start-up, then every
// module of 模块次序.cpp in its order, the release tool's last.
#include "运行时支持库/核心/启动.h"
#include "锦码.h"

int main(int argc, char** argv) {
  锦码_初始化运行时(argc, argv);
  锦码_运行程序入口(true);
  return 0;
}
