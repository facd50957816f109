// Console output.
//
// A text is written by its length, zero bytes included. Results of writing
// are ignored; a write to a closed stream is lost and the call still gives
// null (the runtime ignores SIGPIPE, so a reader that has gone ends nothing).
#include "控制台.h"

#include <cstdio>

static 锦码值 写出并冲刷(锦码值 文本, FILE* 流, bool 换行) {
  写出串(文本, 流);
  if (换行) fputc('\n', 流);
  fflush(流);
  return 空值();
}

锦码值 锦码_打印字符串(锦码值 文本) { return 写出并冲刷(文本, stdout, false); }

锦码值 锦码_打印行(锦码值 文本) { return 写出并冲刷(文本, stdout, true); }

锦码值 锦码_标准错误打印行(锦码值 文本) { return 写出并冲刷(文本, stderr, true); }
