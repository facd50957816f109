// Modules: the fixed initialisation order, registration, the program entry
// and the module initialiser.
//
// Each module's file registers a table of its definitions. The program entry
// runs the initialisers in the order below, whatever order the files were
// linked in; a module that is not part of this build is skipped.
#include "模块.h"

#include <cstdio>
#include <cstring>

#include "调用.h"
#include "锦码.h"

static const char* const 模块次序[] = {
    "标准库/数据结构/函数操作",
    "标准库/语言核心/不安全",
    "标准库/语言核心/内建类型",
    "标准库/语言核心/动态分类",
    "标准库/语言核心/异常",
    "标准库/语言核心/引用",
    "标准库/语言核心/续延",
    "标准库/语言核心",
    "标准库/输入输出/笔",
    "标准库/输入输出",
    "标准库/控制/惰性求值",
    "标准库/操作系统/环境变量",
    "标准库/操作系统/系统名称",
    "标准库/操作系统/进程",
    "标准库/数学运算/大小",
    "标准库/数学运算/转换",
    "标准库/数学运算/随机",
    "标准库/数据结构/可选值",
    "标准库/数据结构/字节串",
    "标准库/数据结构/小数操作",
    "标准库/数据结构/爻术",
    "标准库/数据结构/整数操作",
    "标准库/操作系统/时间",
    "标准库/数据结构/多态列",
    "标准库/数据结构/多态列工具",
    "标准库/数学运算/具体列",
    "标准库/数学运算/数组转换",
    "标准库/数学运算",
    "标准库/数据结构/字符串术",
    "标准库/数据结构/字符流术",
    "标准库/数据结构/对子术",
    "标准库/数据结构/特殊字符",
    "标准库/网络/传输控制协议",
    "标准库/网络/超文本传输协议",
    "标准库/控制/异步",
    "标准库/控制",
    "标准库/操作系统/命令行参数",
    "标准库/操作系统/子进程",
    "标准库/操作系统/文件系统",
    "标准库/数据结构/列表搜索",
    "标准库/数据结构/字典术",
    "标准库/数据结构",
    "标准库/网络/异步传输控制协议",
    "标准库/网络",
    "标准库/锦码标准内核",
    "标准库/操作系统/路径",
    "标准库/操作系统",
    "标准库/总集",
    "发布连续自举包/入口",
};
static constexpr int 模块总数 = static_cast<int>(std::size(模块次序));
static_assert(模块总数 == 49);

// Registered modules, by their position in 模块次序.
static const 锦码模块* 已登记[模块总数];

bool 锦码_登记模块(const 锦码模块* 模块) {
  for (int i = 0; i < 模块总数; ++i) {
    if (strcmp(模块次序[i], 模块->名字) == 0) {
      if (已登记[i]) break;
      已登记[i] = 模块;
      return true;
    }
  }
  fprintf(stderr, "模块未列入初始化次序或重复登记：%s\n", 模块->名字);
  报错并中止("模块登记失败");
}

const 锦码模块* 锦码_查找模块(const char* 名字) {
  for (int i = 0; i < 模块总数; ++i)
    if (strcmp(模块次序[i], 名字) == 0) return 已登记[i];
  return nullptr;
}

// ---------------------------------------------------------------------------
// The module initialiser
// ---------------------------------------------------------------------------
// Entered with a frame whose slot 5 holds the module's table (a static object
// pointer). State 1 starts at the first definition; a definition that needs a
// call resumes in state (its position + 2) with the call's result.
static constexpr int 初始化帧长 = 闭包槽 + 1;

static 跳转 模块初始化体(锦码值* 帧) {
  const auto* 模块 = reinterpret_cast<const 锦码模块*>(帧[闭包槽].载荷);
  int64_t 序数 = 整数(帧[序数槽]);
  size_t i = 0;
  if (序数 != 1) {
    if (序数 < 2 || static_cast<uint64_t>(序数 - 2) >= 模块->定义数 ||
        模块->定义[序数 - 2].做法 != 定义做法::求值)
      锦码_不认识的调用序数(帧);
    i = static_cast<size_t>(序数 - 2);
    *模块->定义[i].槽 = 帧[结果槽];
    ++i;
  }
  for (; i < 模块->定义数; ++i) {
    const 锦码定义& 定义 = 模块->定义[i];
    锦码_栈指针 = 帧;
    锦码_登记垃圾回收根(静态对象指针(定义.槽));
    switch (定义.做法) {
      case 定义做法::常量:
        *定义.槽 = 定义.常量值;
        break;
      case 定义做法::函数:
        *定义.槽 = 新闭包(定义.体);
        break;
      case 定义做法::复制:
        *定义.槽 = *定义.源;
        break;
      case 定义做法::求值:
        return 锦码_调用(帧, &模块初始化体, 初始化帧长, static_cast<int64_t>(i) + 2, 新闭包(定义.体), 空值());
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
static int 初始化模块数 = 模块总数;

跳转 锦码_程序入口(锦码值* 帧) {
  int64_t 序数 = 整数(帧[序数槽]);
  if (序数 < 1 || 序数 > 模块总数 + 1) 锦码_不认识的调用序数(帧);
  if (序数 == 1) 帧[闭包槽] = 空值();
  for (int k = static_cast<int>(序数) - 1; k < 初始化模块数; ++k) {
    if (!已登记[k]) continue;
    锦码值* 被调帧 = 帧 + 6;
    锦码_写新帧(被调帧, 帧, &锦码_程序入口, k + 2);
    被调帧[闭包槽] = {reinterpret_cast<uint64_t>(已登记[k]), 静态对象指针类};
    锦码_调用前检查(被调帧, 初始化帧长);
    return {&模块初始化体, 被调帧};
  }
  return 锦码_返回(帧, 帧[闭包槽]);
}

void 锦码_运行程序入口(bool 含程序模块) {
  初始化模块数 = 含程序模块 ? 模块总数 : 模块总数 - 1;
  锦码值* 首帧 = 锦码栈开始;
  锦码_写新帧(首帧, 首帧, &锦码程序退出续延, 1);
  锦码_运行调度循环({&锦码_程序入口, 首帧});
}
