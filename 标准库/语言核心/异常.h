/*
 * Declares the exception operations as inline variables, one object each program-wide.
 */
#pragma once
#include "锦码.h"

namespace 标准库::语言核心::异常 {
/* 尝试运行 takes body and handler separately; 内建尝试运行 takes them as one pair. */
inline 锦码值 抛出异常, 内建尝试运行, 发生事故, 尝试运行;
}
