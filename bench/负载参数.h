// The command line of the classic workloads' programs (经典负载 and the
// floor, bench/底线): a workload's name, then optionally its size.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A size is a decimal count from 0 to 10^12.
inline bool 读规模(const char* 文本, int64_t* 规模) {
  char* 尾 = nullptr;
  errno = 0;
  long long 值 = strtoll(文本, &尾, 10);
  if (errno != 0 || 尾 == 文本 || *尾 != '\0' || 值 < 0 || 值 > 1000000000000LL) return false;
  *规模 = 值;
  return true;
}

// The row of 表 the arguments name, with the size given or the row's own
// (each row has a 名字 and a 规模); null when the arguments are not a
// name and an optional size.
template <typename 负载, size_t N>
const 负载* 选定负载(int argc, char** argv, const 负载 (&表)[N], int64_t* 规模) {
  if (argc != 2 && argc != 3) return nullptr;
  for (const 负载& 一个 : 表) {
    if (strcmp(argv[1], 一个.名字) != 0) continue;
    *规模 = 一个.规模;
    return argc == 2 || 读规模(argv[2], 规模) ? &一个 : nullptr;
  }
  return nullptr;
}

// The usage line, naming the rows of 表; the exit status for it.
template <typename 负载, size_t N>
int 负载用法(const char* 程序, const 负载 (&表)[N]) {
  fprintf(stderr, "用法：%s ", 程序);
  for (size_t i = 0; i < N; ++i) fprintf(stderr, "%s%s", i ? "|" : "", 表[i].名字);
  fprintf(stderr, " [规模]\n");
  return 2;
}
