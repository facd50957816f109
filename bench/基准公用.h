// Shared by the benchmark programs: start the runtime like a program and
// time a piece of work.
#pragma once

#include <time.h>

#include <cstdio>

#include "运行时支持库/核心/启动.h"
#include "运行时支持库/核心/模块.h"
#include "锦码.h"

inline void 启动基准运行时(int argc, char** argv) {
  锦码_初始化运行时(argc, argv);
  锦码_运行程序入口(false);
}

// A module definition of a function as start-up makes it from 定义函数: a
// global slot, registered as a collector root, holding the body's closure,
// curried by its arity.
template <auto 体>
inline void 定义根函数(锦码值* 槽) {
  锦码_登记垃圾回收根(静态对象指针(槽));
  *槽 = 新函数<体>();
}

inline double 当前秒数() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The time 工作 takes, in seconds.
template <typename 工作函数>
double 用时(工作函数 工作) {
  double 开始 = 当前秒数();
  工作();
  return 当前秒数() - 开始;
}

// Runs 工作 several rounds and returns the best time in seconds.
template <typename 工作函数>
double 最佳用时(int 轮数, 工作函数 工作) {
  double 最佳 = 1e30;
  for (int i = 0; i < 轮数; ++i) {
    double 这轮 = 用时(工作);
    if (这轮 < 最佳) 最佳 = 这轮;
  }
  return 最佳;
}
