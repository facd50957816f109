// 标准库/语言核心/动态分类: a module with no definitions yet.
#pragma once
#include "锦码.h"

#define 标准库_语言核心_动态分类_各定义(项)

namespace 标准库::语言核心::动态分类 {
锦码模块声明("标准库/语言核心/动态分类", 标准库_语言核心_动态分类_各定义);
}
