// 标准库/网络/传输控制协议: TCP connections as plain integer descriptors.
//
// Every operation forwards to one runtime service and turns its (status,
// value) pair into an operation result: 操作成功 v, 暂需等待 v, 连接已关闭 or
// 操作失败 status. Nothing here raises; what a failure means is the
// caller's decision, and 错误消息 gives its text.
#include "传输控制协议.h"

#include "运行时支持库/服务/传输控制协议.h"
#include "运行时支持库/服务/数值.h"

namespace 标准库::网络::传输控制协议 {

// ---------------------------------------------------------------------------
// Operation results
// ---------------------------------------------------------------------------
static 锦码值 转换服务(锦码值 对) {
  int64_t 状态 = 整数(元素(对, 0));
  switch (状态) {
    case 传输状态::成功:
      return 新构造器(操作成功序号, 元素(对, 1));
    case 传输状态::暂需等待:
      return 新构造器(暂需等待序号, 元素(对, 1));
    case 传输状态::已关闭:
      return 无字段构造器(连接已关闭序号);
    default:
      return 新构造器(操作失败序号, 整数值(状态));
  }
}

// A service whose pair answer is turned into an operation result.
template <typename 类型, 类型 服务>
struct 转换包装;
template <typename... 实参类型, 锦码值 (*服务)(实参类型...)>
struct 转换包装<锦码值 (*)(实参类型...), 服务> {
  static 锦码值 运行(实参类型... 实参值) { return 转换服务(服务(实参值...)); }
};
template <auto 服务>
constexpr auto 操作 = &转换包装<decltype(服务), 服务>::运行;

// Writing a whole text or byte string: from position 0.
template <auto 从字节序数写入服务>
static 锦码值 从头写入服务(锦码值 描述符, 锦码值 内容) {
  return 转换服务(从字节序数写入服务(描述符, 内容, 整数值(0)));
}
template <int64_t 关注>
static 锦码值 等待关注服务(锦码值 描述符, 锦码值 超时) {
  return 转换服务(锦码_传输控制协议_等待(描述符, 整数值(关注), 超时));
}

// ---------------------------------------------------------------------------
// Event masks
// ---------------------------------------------------------------------------
// 阳 when mask ÷ flag is odd: for a single-bit flag, whether its bit is set.
static 锦码值 事件包含服务(锦码值 掩码, 锦码值 标志) { return 爻值(整数(锦码_整数除(掩码, 标志)) & 1); }
template <int64_t 标志>
static 锦码值 事件有服务(锦码值 掩码) {
  return 事件包含服务(掩码, 整数值(标志));
}

登记锦码模块(标准库_网络_传输控制协议_各定义);

}  // namespace 标准库::网络::传输控制协议
