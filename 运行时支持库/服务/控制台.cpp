// Console output.
//
// The bytes written are the string's bytes up to its first zero byte: the
// platform's string operations stop there. Results of writing are ignored;
// a write to a closed stream is lost and the call still gives null.
#include "控制台.h"

#include <cstdio>

锦码值 锦码_打印字符串(锦码值 文本) {
  fputs(串字节(文本), stdout);
  fflush(stdout);
  return 空值();
}

锦码值 锦码_打印行(锦码值 文本) {
  printf("%s\n", 串字节(文本));
  fflush(stdout);
  return 空值();
}

锦码值 锦码_标准错误打印行(锦码值 文本) {
  fprintf(stderr, "%s\n", 串字节(文本));
  fflush(stderr);
  return 空值();
}
