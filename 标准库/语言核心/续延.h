/*
 * Declares 以当前续延调用 as an inline variable, so its includers share one object.
 */
#pragma once
#include "锦码.h"

namespace 标准库::语言核心::续延 {
inline 锦码值 以当前续延调用;
}
