// Capture of a child's output: runs the command line given after the
// program name once through the capture service and prints how many bytes
// each stream gave. Time it beside the same command piped into cat, e.g.
//   hyperfine 'build/bench/捕获基准 head -c 300000000 /dev/zero'
//             'head -c 300000000 /dev/zero | cat >/dev/null'
// (one command line).
#include <cstdio>
#include <cstring>

#include "基准公用.h"
#include "运行时支持库/服务/子进程.h"

int main(int argc, char** argv) {
  启动基准运行时(argc, argv);
  if (全局参数数量 < 2) {
    fprintf(stderr, "用法：捕获基准 命令 [参数…]\n");
    return 2;
  }
  锦码值 参数 = 锦码_新数组形式(static_cast<uint64_t>(全局参数数量 - 2));
  for (int32_t i = 2; i < 全局参数数量; ++i) 锦码_数组元素(参数)[i - 2] = 静态串(全局参数值[i], strlen(全局参数值[i]));
  锦码值 结果 = 锦码_同步运行子进程并获取输出(静态串(全局参数值[1], strlen(全局参数值[1])), 参数);
  if (种类(结果) == 空值类) {
    fprintf(stderr, "输出放不进主堆（QL_GC_MAX_HEAP_SIZE_MB 可以调高）\n");
    return 1;
  }
  printf("标准输出 %llu 字节，错误输出 %llu 字节\n", static_cast<unsigned long long>(串长(元素(结果, 1))),
         static_cast<unsigned long long>(串长(元素(结果, 2))));
  return 0;
}
