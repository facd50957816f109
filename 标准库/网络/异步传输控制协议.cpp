// 标准库/网络/异步传输控制协议: TCP operations as tasks of the scheduler.
//
// Each operation is an awaitable task whose operation runs a TCP primitive
// again, from its start, every time it is run: an answer of 暂需等待 asks
// the scheduler to wait until the descriptor is ready, any other answer is
// the task's value. Connecting is the one operation with state between
// runs, a reference saying whether the attempt is already under way.
#include "异步传输控制协议.h"

#include "标准库/控制/异步.h"
#include "标准库/网络/传输控制协议.h"
#include "运行时支持库/服务/传输控制协议.h"
#include "运行时支持库/服务/引用.h"

namespace 标准库::网络::异步传输控制协议 {

namespace 异步 = 标准库::控制::异步;
namespace 传输 = 标准库::网络::传输控制协议;

using 传输关注::可读, 传输关注::可写;
enum 连接状态序号 : uint64_t { 尚未开始序号 = 1, 正在建立序号 = 2 };

// A fresh operation result with the same constructor and field.
static 锦码值 重建操作结果(锦码值 结果) { return 字段数(结果) ? 新构造器(构造序号(结果), 字段(结果, 0)) : 结果; }

static 锦码值 步骤完成(锦码值 结果) { return 新构造器(异步::步骤完成序号, 重建操作结果(结果)); }
static 锦码值 步骤等待(锦码值 描述符, int64_t 关注) { return 新构造器(异步::步骤等待序号, 描述符, 整数值(关注)); }

static 锦码值 转异步步骤服务(锦码值 描述符, 锦码值 关注, 锦码值 结果) {
  if (构造序号(结果) == 传输::暂需等待序号) return 步骤等待(描述符, 整数(关注));
  return 步骤完成(结果);
}

// ---------------------------------------------------------------------------
// Operations that keep no state between runs
// ---------------------------------------------------------------------------
// The primitive and its arguments are held as one application tuple.
锦码体(重试原语体, 实参名(无), 局部名(), 捕获名(原语调用, 描述符, 关注))
  调用(锦码_依次应用闭包(), 捕获(原语调用));
  返回(转异步步骤服务(捕获(描述符), 捕获(关注), 结果()));
锦码体结束

// The task of a primitive of 元数 arguments, the first the descriptor it
// waits on, for 关注, whenever it answers 暂需等待. A service: making the
// operation and queueing its task call nothing. (A row of the module's list
// names it in parentheses, which keep its commas inside the row.)
template <size_t>
using 一值 = 锦码值;
template <const 锦码值* 原语, int64_t 关注, typename 其余实参>
struct 重试任务;
template <const 锦码值* 原语, int64_t 关注, size_t... 其余>
struct 重试任务<原语, 关注, std::index_sequence<其余...>> {
  static 锦码值 派生(锦码值 描述符, 一值<其余>... 实参值) {
    锦码值 原语调用 = 锦码_应用元组(*原语, {描述符, 实参值...});
    return 异步::派生可等待服务(新闭包<重试原语体>(原语调用, 描述符, 整数值(关注)));
  }
};
template <const 锦码值* 原语, int64_t 关注, size_t 元数>
constexpr auto 异步重试 = &重试任务<原语, 关注, std::make_index_sequence<元数 - 1>>::派生;

// Writing a whole text or byte string: from position 0.
template <const 锦码值* 原语>
static 锦码值 从头写入服务(锦码值 描述符, 锦码值 内容) {
  return 异步重试<原语, 可写, 3>(描述符, 内容, 整数值(0));
}

// ---------------------------------------------------------------------------
// Connecting
// ---------------------------------------------------------------------------
锦码体(连接操作体, 实参名(无), 局部名(), 捕获名(连接状态, 主机, 端口))
  if (构造序号(锦码_读取引用(捕获(连接状态))) == 正在建立序号) {
    调用(传输::完成连接, 字段(锦码_读取引用(捕获(连接状态)), 0));
    返回(转异步步骤服务(字段(锦码_读取引用(捕获(连接状态)), 0), 整数值(可写), 结果()));
  }
  调用多(传输::开始连接, 捕获(主机), 捕获(端口));
  if (构造序号(结果()) != 传输::暂需等待序号) 返回(步骤完成(结果()));
  锦码_写入引用(新构造器(正在建立序号, 字段(结果(), 0)), 捕获(连接状态));
  返回(步骤等待(字段(结果(), 0), 可写));
锦码体结束

static 锦码值 异步开始连接服务(锦码值 主机, 锦码值 端口) {
  锦码值 连接状态 = 锦码_新建引用(尚未开始连接);
  return 异步::派生可等待服务(新闭包<连接操作体>(连接状态, 主机, 端口));
}

登记锦码模块(标准库_网络_异步传输控制协议_各定义);

}  // namespace 标准库::网络::异步传输控制协议
