// 标准库/控制/异步: cooperative tasks on the process's one thread.
//
// Runnable tasks are closures of the null value in a first-in first-out
// queue kept as two lists (taken from the front, put on the back, which
// holds them newest first and is reversed when the front runs out). Tasks
// waiting for a descriptor sit in the wait list, newest registration first.
// When nothing is runnable, one poll over every waited-for descriptor makes
// the tasks whose descriptors are ready runnable again, in the order of the
// wait list. A task's state lives in a reference that its handle holds.
#include "异步.h"

#include "标准库/语言核心/异常.h"
#include "运行时支持库/服务/列.h"
#include "运行时支持库/服务/异步.h"
#include "运行时支持库/服务/字符串.h"
#include "运行时支持库/服务/数值.h"
#include "运行时支持库/服务/引用.h"

namespace 标准库::控制::异步 {

using 标准库::语言核心::异常::尝试运行;

static constexpr char 调度停止文字[] = "异步调度停止：任务尚未完成，但已无可运行任务";
static constexpr char 死锁文字[] = "异步任务死锁：正在运行的任务等待自身或形成等待环";
static constexpr char 事件数量错误文字[] = "输入输出多路等待返回了错误数量的事件";

// ---------------------------------------------------------------------------
// The queue and the wait list
// ---------------------------------------------------------------------------
static 锦码值 加入调度队列服务(锦码值 任务) {
  锦码值 两列 = 锦码_读取引用(调度队列);
  return 锦码_写入引用(新元组({元素(两列, 0), 新缀(任务, 元素(两列, 1))}), 调度队列);
}

static bool 队列为空() {
  锦码值 两列 = 锦码_读取引用(调度队列);
  return !是缀(元素(两列, 0)) && !是缀(元素(两列, 1));
}

// The task at the front, taken off the queue; the null value when nothing
// is queued.
static 锦码值 取出下一个任务() {
  锦码值 两列 = 锦码_读取引用(调度队列);
  if (!是缀(元素(两列, 0))) {
    if (!是缀(元素(两列, 1))) return 空值();
    两列 = 新元组({锦码_列反转(元素(两列, 1)), 罄值()});
  }
  锦码值 前 = 元素(两列, 0);
  锦码_写入引用(新元组({列尾(前), 元素(两列, 1)}), 调度队列);
  return 列头(前);
}

static 锦码值 注册输入输出等待服务(锦码值 描述符, 锦码值 关注, 锦码值 任务) {
  锦码值 等待项 = 新构造器(1, 描述符, 关注, 任务);
  return 锦码_写入引用(新缀(等待项, 锦码_读取引用(输入输出等待项们)), 输入输出等待项们);
}

static 锦码值 输入输出关注项们服务(锦码值 等待项们) {
  锦码值 首 = 罄值(), 末 = 罄值();
  for (; 是缀(等待项们); 等待项们 = 列尾(等待项们))
    结尾接上(首, 末, 新元组({字段(列头(等待项们), 0), 字段(列头(等待项们), 1)}));
  return 首;
}

static 锦码值 输入输出多路等待服务(锦码值 关注项们, 锦码值 超时) {
  锦码值 回答 = 锦码_异步_输入输出多路等待(锦码_列转数组形式(关注项们), 超时);
  return 新元组({元素(回答, 0), 锦码_数组形式转列(元素(回答, 1))});
}

// Walks the items and their masks together: an item whose mask is 0 stays,
// in order; the task of any other is queued at once. False when one list
// ends before the other (the tasks met until then are queued all the same).
static bool 分拣就绪项(锦码值 等待项们, 锦码值 掩码们, 锦码值* 仍等待) {
  锦码值 首 = 罄值(), 末 = 罄值();
  for (; 是缀(等待项们) && 是缀(掩码们); 等待项们 = 列尾(等待项们), 掩码们 = 列尾(掩码们)) {
    if (整数(列头(掩码们)) == 0)
      结尾接上(首, 末, 列头(等待项们));
    else
      加入调度队列服务(字段(列头(等待项们), 2));
  }
  *仍等待 = 首;
  return !是缀(等待项们) && !是缀(掩码们);
}

// One wait over the registered items, at most 超时 milliseconds (-1: no
// limit), and the items still waiting written back. The text to raise, or
// the null value when all went well.
static 锦码值 等待并分拣(锦码值 超时, 锦码值 (*失败文字)(锦码值 状态)) {
  锦码值 等待项们 = 锦码_读取引用(输入输出等待项们);
  锦码值 回答 = 输入输出多路等待服务(输入输出关注项们服务(等待项们), 超时);
  if (整数(元素(回答, 0)) != 0) return 失败文字(元素(回答, 0));
  锦码值 仍等待;
  if (!分拣就绪项(等待项们, 元素(回答, 1), &仍等待)) return 静态串(事件数量错误文字);
  return 锦码_写入引用(仍等待, 输入输出等待项们);
}

static 锦码值 阻塞等待失败文字(锦码值 状态) {
  return 锦码_字符串拼接(静态串("输入输出多路等待失败，状态码："), 锦码_整数转字符串(状态));
}
static 锦码值 限时等待失败文字(锦码值) { return 静态串("限时输入输出等待失败"); }

// ---------------------------------------------------------------------------
// Internal operations
// ---------------------------------------------------------------------------
锦码体(处理输入输出事件体, 实参名(等待项们, 掩码们), 局部名())
  锦码值 仍等待;
  if (!分拣就绪项(实参(等待项们), 实参(掩码们), &仍等待)) 抛出事故(静态串(事件数量错误文字));
  返回(仍等待);
锦码体结束

锦码体(推进输入输出体, 实参名(无), 局部名())
  if (!是缀(锦码_读取引用(输入输出等待项们))) 返回(爻值(false));
  锦码值 失败 = 等待并分拣(整数值(-1), &阻塞等待失败文字);
  if (种类(失败) != 空值类) 抛出事故(失败);
  返回(爻值(true));
锦码体结束

锦码体(执行下一个任务体, 实参名(无), 局部名(下一个任务))
  for (;;) {
    局部(下一个任务) = 取出下一个任务();
    if (种类(局部(下一个任务)) != 空值类) {
      调用(局部(下一个任务), 空值());
      返回(爻值(true));
    }
    调用(推进输入输出, 空值());
    if (!真(结果())) 返回(爻值(false));
  }
锦码体结束

// ---------------------------------------------------------------------------
// Tasks
// ---------------------------------------------------------------------------
static void 写状态(锦码值 状态引用, 锦码值 状态) { 锦码_写入引用(状态, 状态引用); }
static 锦码值 状态序号(锦码值 任务) { return 整数值(static_cast<int64_t>(构造序号(锦码_读取引用(字段(任务, 0))))); }

// The handler of every task: the exception's text becomes its state.
锦码体(任务失败处理体, 实参名(事故), 局部名(), 捕获名(状态引用))
  写状态(捕获(状态引用), 新构造器(失败序号, 实参(事故)));
  返回(空值());
锦码体结束

锦码体(任务主体, 实参名(无), 局部名(), 捕获名(状态引用, 操作))
  写状态(捕获(状态引用), 任务运行中);
  调用(捕获(操作), 空值());
  写状态(捕获(状态引用), 新构造器(成功序号, 结果()));
  返回(空值());
锦码体结束

// The task closure is queued again through the wait list each time the
// step asks to wait.
锦码体(可等待任务主体, 实参名(无), 局部名(), 捕获名(状态引用, 操作, 任务闭包))
  写状态(捕获(状态引用), 任务运行中);
  调用(捕获(操作), 空值());
  if (种类(结果()) == 构造器类 && 构造序号(结果()) == 步骤等待序号 && 字段数(结果()) == 2) {
    注册输入输出等待服务(字段(结果(), 0), 字段(结果(), 1), 捕获(任务闭包));
    返回(空值());
  }
  if (种类(结果()) != 构造器类 || 构造序号(结果()) != 步骤完成序号 || 字段数(结果()) != 1)
    抛出事故(静态串("可等待的操作返回的不是异步步骤"));
  写状态(捕获(状态引用), 新构造器(成功序号, 字段(结果(), 0)));
  返回(空值());
锦码体结束

// The queued task closures.
锦码体(任务体, 实参名(无), 局部名(), 捕获名(状态引用, 操作))
  尾调用多(尝试运行, 新闭包<任务主体>(捕获(状态引用), 捕获(操作)), 新闭包<任务失败处理体>(捕获(状态引用)));
锦码体结束

锦码体(可等待任务体, 实参名(无), 局部名(), 捕获名(状态引用, 操作))
  尾调用多(尝试运行, 新闭包<可等待任务主体>(捕获(状态引用), 捕获(操作), 本闭包()),
           新闭包<任务失败处理体>(捕获(状态引用)));
锦码体结束

template <auto 任务代码>
static 锦码值 排队新任务(锦码值 操作) {
  锦码值 状态引用 = 锦码_新建引用(任务待运行);
  加入调度队列服务(新闭包<任务代码>(状态引用, 操作));
  return 新构造器(1, 状态引用);
}

static 锦码值 派生服务(锦码值 操作) { return 排队新任务<任务体>(操作); }
锦码值 派生可等待服务(锦码值 操作) { return 排队新任务<可等待任务体>(操作); }
static 锦码值 立即完成服务(锦码值 值) { return 新构造器(1, 锦码_新建引用(新构造器(成功序号, 值))); }

static 锦码值 完成了吗服务(锦码值 任务) {
  int64_t 序号 = 整数(状态序号(任务));
  return 爻值(序号 == 成功序号 || 序号 == 失败序号);
}

// Runs other tasks until this one has finished. Nothing left to run means
// it never will: it was never started, or it is the running task itself or
// waits in a cycle of tasks awaiting each other.
锦码体(等待体, 实参名(任务), 局部名(看到的状态))
  for (;;) {
    局部(看到的状态) = 状态序号(实参(任务));
    if (整数(局部(看到的状态)) == 成功序号) 返回(字段(锦码_读取引用(字段(实参(任务), 0)), 0));
    if (整数(局部(看到的状态)) == 失败序号) 抛出事故(字段(锦码_读取引用(字段(实参(任务), 0)), 0));
    调用(执行下一个任务, 空值());
    if (!真(结果())) 抛出事故(整数(局部(看到的状态)) == 待运行序号 ? 静态串(调度停止文字) : 静态串(死锁文字));
  }
锦码体结束

锦码体(让出体, 实参名(无), 局部名())
  调用(执行下一个任务, 空值());
  返回(空值());
锦码体结束

// With nothing queued, waits at most the given milliseconds and only makes
// the ready tasks runnable.
锦码体(限时让出体, 实参名(毫秒), 局部名())
  if (!队列为空()) 尾调用(让出, 空值());
  锦码值 失败 = 等待并分拣(实参(毫秒), &限时等待失败文字);
  if (种类(失败) != 空值类) 抛出事故(失败);
  返回(空值());
锦码体结束

锦码体(运行体, 实参名(操作), 局部名())
  尾调用(等待, 派生服务(实参(操作)));
锦码体结束

// The module state, made when the module is initialised.
锦码体(新调度队列体, 实参名(无), 局部名())
  返回(锦码_新建引用(新元组({罄值(), 罄值()})));
锦码体结束

锦码体(新等待列表体, 实参名(无), 局部名())
  返回(锦码_新建引用(罄值()));
锦码体结束

登记锦码模块(标准库_控制_异步_各定义);

}  // namespace 标准库::控制::异步
