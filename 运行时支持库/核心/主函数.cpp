// The process entry of a 锦码 program.
#include "启动.h"
#include "模块.h"

int main(int argc, char** argv) {
  锦码_初始化运行时(argc, argv);
  锦码_运行程序入口(true);
  return 0;
}
