// 标准库/语言核心/动态分类: a module with no definitions yet; its place in
// the initialisation order is kept.
#include "动态分类.h"

namespace 标准库::语言核心::动态分类 {
登记空锦码模块();
}
