// 发布连续自举包/入口: the release tool's definitions, in module order; the
// last is the top-level expression that runs the tool.
#pragma once
#include "锦码.h"

namespace 发布连续自举包::入口 {
inline 锦码值 去除末尾换行, 命令失败文字, 取得命令输出, 运行发布步骤, 要求仓库状态适合发布,
       上传失败并尝试回滚, 发布连续自举包, 打印用法, 顶层表达式;
}
