// Fatal stops and the diagnostic value printer.
//
// These are the end of every failure path: they allocate nothing in the
// managed heap and ignore errors while writing, all to standard error.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "中止.h"
#include "堆.h"
#include "锦码值.h"

// Failures end here by exit, which still runs exit handlers, or by abort after showing the
// offending value. The value printer and the field printer call each other, passing the depth down
// so that nesting stays bounded. The tagged printing entry uses the same printer but returns to
// its caller.
void 报错并中止(const char* 消息) {
  fprintf(stderr, "%s\n", 消息);
  exit(1);
}

void 锦码_运行时报错并中止(锦码值 消息, 锦码值 值) {
  写出串(消息, stderr);
  fputc('\n', stderr);
  打印锦码值(值, 0);
  // abort need not flush stdio buffers, so the report is pushed out first.
  fflush(stderr);
  abort();
}

static void 打印字段(const 锦码值* 首, uint64_t n, int 深度) {
  fprintf(stderr, "元组(%llu): [", static_cast<unsigned long long>(n));
  for (uint64_t i = 0; i < n; ++i) {
    if (i) fputs(", ", stderr);
    打印锦码值(首[i], 深度 + 1);
  }
  fputc(']', stderr);
}

void 打印锦码值(锦码值 值, int 深度) {
  // Depths 0 to 10 print; anything deeper becomes "...", so even a cyclic value ends.
  if (深度 > 10) {
    fputs("...", stderr);
    return;
  }
  unsigned long long n = 计数字段(值);
  void* p = reinterpret_cast<void*>(值.载荷);
  switch (种类(值)) {
    case 空值类:
      fputs("（空值）", stderr);
      break;
    case 元组类:
      打印字段(槽址(值), n, 深度);
      break;
    case 整数类:
      fprintf(stderr, "整数：%lld", static_cast<long long>(整数(值)));
      break;
    case 小数类:
      fprintf(stderr, "小数：%f", 小数(值));
      break;
    case 静态字节串类:
      // The count includes the closing zero byte: a count of 4 prints length 3.
      fprintf(stderr, "静态字节串（长度：%llu）", n - 1);
      break;
    case 爻类:
      fprintf(stderr, "爻：%s", 值.载荷 ? "阳" : "阴");
      break;
    case 函数指针类:
      fprintf(stderr, "函数指针：%p", p);
      break;
    case 静态对象指针类:
      fprintf(stderr, "静态对象指针：%p", p);
      break;
    case 栈指针类:
      fprintf(stderr, "栈指针：%p", p);
      break;
    case 转移地址类:
      fprintf(stderr, "转移地址：%p", p);
      break;
    case 堆字节串类:
      fprintf(stderr, "堆字节串（长度：%llu）", n - 1);
      break;
    case 字节串头类:
      fprintf(stderr, "字节串头（长度：%llu）", n - 1);
      break;
    case 构造器类:
      fprintf(stderr, "<构造器(%llu)：", n);
      // A constructor uses two levels: at depth 8 its fields print at depth 10, at depth 9 each
      // prints as "...", and at depth 10 one "..." replaces the whole list.
      if (深度 + 1 > 10)
        fputs("...", stderr);
      else
        打印字段(槽址(值), 字段数(值), 深度 + 1);
      fputc('>', stderr);
      break;
    default:
      fprintf(stderr, "未知类型：%llu", static_cast<unsigned long long>(种类(值)));
      break;
  }
}

锦码值 锦码_打印通用值(锦码值 标签, 锦码值 值) {
  fputs("[锦码通用值打印] ", stderr);
  写出串(标签, stderr);
  fputs(": ", stderr);
  打印锦码值(值, 0);
  fputc('\n', stderr);
  return 空值();
}
