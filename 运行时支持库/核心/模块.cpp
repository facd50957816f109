// Modules: registration, the program entry and the module initialiser.
//
// Each module's file registers a table of its definitions. The program entry
// runs the initialisers in the program's fixed order (锦码_模块次序),
// whatever order the files were linked in; a module that is not part of this
// build is skipped.
#include "模块.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "中止.h"
#include "堆.h"
#include "调度内部.h"
#include "调用协议.h"
#include "锦码值.h"

// Registered modules, by their position in the program's order. The order
// table and this one are constant-initialised, so the modules' static
// initialisers may use them whatever the link order. (Atomic only for the
// exchange below: registration runs on one thread.)
static std::atomic<const 锦码模块*> 已登记[最多模块数];

// The linker makes identical literals one object, so a module registers
// under the very pointer the order holds: comparing pointers first spares
// start-up reading the names (scattered over the constant data, they cost
// more than the rest of registration). Names that are separate copies are
// compared in full.
static int 次序位置(const char* 名字) {
  for (size_t i = 0; i < 锦码_模块次序.项数; ++i)
    if (锦码_模块次序.项[i].名字 == 名字) return static_cast<int>(i);
  for (size_t i = 0; i < 锦码_模块次序.项数; ++i)
    if (strcmp(锦码_模块次序.项[i].名字, 名字) == 0) return static_cast<int>(i);
  return -1;
}

bool 锦码_登记模块(const 锦码模块* 模块) {
  int i = 次序位置(模块->名字);
  // Exchanged rather than read and then written: the first registration
  // is the first touch of the table's page, and a read would map the zero
  // page only for the write to fault again.
  if (i < 0 || 已登记[i].exchange(模块, std::memory_order_relaxed)) {
    fprintf(stderr, "模块未列入初始化次序或重复登记：%s\n", 模块->名字);
    报错并中止("模块登记失败");
  }
  return true;
}

const 锦码模块* 锦码_查找模块(const char* 名字) {
  int i = 次序位置(名字);
  return i < 0 ? nullptr : 已登记[i].load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// The module initialiser
// ---------------------------------------------------------------------------
// Entered with a frame whose slot 5 holds the module's table (a static object
// pointer). State 1 starts at the first definition; a definition that needs a
// call resumes in state (its position + 2) with the call's result.
static constexpr int 初始化帧长 = 闭包槽 + 1;

static 跳转 模块初始化体(锦码值* 帧) {
  const auto* 模块 = static_cast<const 锦码模块*>(静态对象地址(帧[闭包槽]));
  int64_t 序数 = 整数(帧[序数槽]);
  size_t i = 0;
  if (序数 != 1) {
    if (序数 < 2 || static_cast<uint64_t>(序数 - 2) >= 模块->定义数 || 模块->定义[序数 - 2].做法 != 定义做法::求值)
      锦码_不认识的调用序数(帧);
    i = static_cast<size_t>(序数 - 2);
    *模块->定义[i].槽 = 帧[结果槽];
    ++i;
  } else {
    锦码_登记模块根(模块);
  }
  for (; i < 模块->定义数; ++i) {
    const 锦码定义& 定义 = 模块->定义[i];
    switch (定义.做法) {
      case 定义做法::常量:
        *定义.槽 = 定义.常量值();
        break;
      case 定义做法::函数:
        if (定义.直接入口) 锦码_登记直接入口(定义.体, 定义.直接入口, 定义.实参数);
        *定义.槽 = 锦码_新闭包(定义.体);
        break;
      case 定义做法::同体:
        *定义.槽 = 锦码_新闭包(闭包代码(*定义.源));
        break;
      case 定义做法::复制:
        *定义.槽 = *定义.源;
        break;
      case 定义做法::求值:
        return 锦码_调用(帧, &模块初始化体, 初始化帧长, static_cast<int64_t>(i) + 2, 锦码_新闭包(定义.体), 空值());
    }
  }
  return 锦码_返回(帧, 空值());
}

// ---------------------------------------------------------------------------
// The program entry
// ---------------------------------------------------------------------------
// Runs on the first frame with one local slot (5) for its result. State 1
// starts with the first module; after module k has returned it resumes in
// state k + 2.
static int 初始化模块数;

跳转 锦码_程序入口(锦码值* 帧) {
  int64_t 序数 = 整数(帧[序数槽]);
  if (序数 < 1 || 序数 > 初始化模块数 + 1) 锦码_不认识的调用序数(帧);
  if (序数 == 1) 帧[闭包槽] = 空值();
  for (int k = static_cast<int>(序数) - 1; k < 初始化模块数; ++k) {
    const 锦码模块* 模块 = 已登记[k].load(std::memory_order_relaxed);
    if (!模块) continue;
    锦码值* 被调帧 = 帧 + 6;
    锦码_写新帧(被调帧, 帧, &锦码_程序入口, k + 2);
    被调帧[闭包槽] = 静态对象指针(模块);
    锦码_调用前检查(被调帧, 初始化帧长);
    return {&模块初始化体, 被调帧};
  }
  return 锦码_返回(帧, 帧[闭包槽]);
}

void 锦码_运行程序入口(bool 含程序模块) {
  int 模块总数 = static_cast<int>(锦码_模块次序.项数);
  初始化模块数 = 含程序模块 ? 模块总数 : 模块总数 - 1;
  锦码值* 首帧 = 锦码_栈开始;
  锦码_写新帧(首帧, 首帧, &锦码程序退出续延, 1);
  锦码_运行调度循环({&锦码_程序入口, 首帧});
}
