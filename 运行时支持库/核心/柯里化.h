// Curried functions and their direct entries, and the bodies that forward a
// function's arguments to a runtime service: what the definition rows and
// 新函数 of 模块.h are made of. Reached through 锦码.h, since every module's
// rows instantiate it; no module names it.
#pragma once

#include <cstddef>
#include <utility>

#include "调用协议.h"
#include "锦码值.h"

// The body that takes one more argument of a curried function: it returns a
// closure capturing everything captured so far plus this argument. After the
// last but one argument the closure runs 终体.
template <函数体 终体, int 待收集>
跳转 锦码_收集实参(锦码值* 帧) {
  锦码_检查入口序数(帧);
  锦码值 旧 = 帧[闭包槽];
  uint64_t n = 元素数(旧);
  锦码值* 新 = 分配槽位(n + 1);
  if constexpr (待收集 <= 1)
    新[0] = 函数指针(终体);
  else
    新[0] = 函数指针(&锦码_收集实参<终体, 待收集 - 1>);
  for (uint64_t i = 1; i < n; ++i) 新[i] = 元素(旧, i);
  新[n] = 帧[实参槽];
  return 锦码_返回(帧, 元组引用(新, n + 1));
}

// The entry body of an n-argument function whose work is done by 终体.
template <函数体 终体, int 实参个数>
constexpr 函数体 锦码_柯里化() {
  static_assert(实参个数 >= 1 && 实参个数 <= 最多实参数);
  if constexpr (实参个数 == 1)
    return 终体;
  else
    return &锦码_收集实参<终体, 实参个数 - 1>;
}

// What a service that can fail gives back: the result, or the message of
// the exception its function raises (定义成败 in 模块.h).
struct 锦码成败 {
  锦码值 值;
  bool 失败;
};
inline 锦码成败 成功(锦码值 值) { return {值, false}; }
inline 锦码成败 失败(锦码值 消息) { return {消息, true}; }

template <typename T>
struct 锦码_服务元数;
template <typename 结果型, typename... A>
struct 锦码_服务元数<结果型 (*)(A...)> {
  static constexpr int 值 = sizeof...(A);
  using 结果类型 = 结果型;
};

template <auto 服务, size_t... I>
inline auto 锦码_以帧实参调用(锦码值* 帧, std::index_sequence<I...>) {
  constexpr size_t n = sizeof...(I);
  return 服务((I + 1 < n ? 元素(帧[闭包槽], I + 1) : 帧[实参槽])...);
}

锦码值 锦码_发生事故闭包();
// A service's answer as the function's: its value returned, or, from one
// that can fail, its message raised through 发生事故.
inline 跳转 锦码_返回服务结果(锦码值* 帧, 锦码值 值) { return 锦码_返回(帧, 值); }
inline 跳转 锦码_返回服务结果(锦码值* 帧, 锦码成败 结局) {
  if (结局.失败) return 锦码_尾调用(帧, 锦码_发生事故闭包(), 结局.值);
  return 锦码_返回(帧, 结局.值);
}

// A body that forwards its arguments to one runtime service. A service of no
// parameters is a function called with the null value.
template <auto 服务>
跳转 锦码_转发体(锦码值* 帧) {
  锦码_检查入口序数(帧);
  constexpr int n = 锦码_服务元数<decltype(服务)>::值;
  return 锦码_返回服务结果(帧, 锦码_以帧实参调用<服务>(帧, std::make_index_sequence<n>()));
}

// The same, entered with every argument in the frame.
template <auto 服务, size_t... I>
跳转 锦码_直接转发体(锦码值* 帧) {
  锦码_检查入口序数(帧);
  return 锦码_返回服务结果(帧, 服务(帧[实参槽 + static_cast<int>(I)]...));
}
template <auto 服务, size_t... I>
constexpr 函数体 锦码_直接转发入口(std::index_sequence<I...>) {
  return &锦码_直接转发体<服务, I...>;
}

// A curried function's first-application entry, its direct entry (for more
// than one argument) and its arity.
struct 锦码柯里入口 {
  函数体 入口;
  函数体 直接入口;
  int 实参数;
};
template <函数体 终体, 函数体 直接入口, int 实参个数>
constexpr 锦码柯里入口 锦码_柯里入口() {
  return {锦码_柯里化<终体, 实参个数>(), 实参个数 > 1 ? 直接入口 : nullptr, 实参个数};
}

// The entries of a function that forwards its arguments to 服务, and of one
// whose work is done by the body 体.
template <auto 服务>
constexpr 锦码柯里入口 锦码_服务柯里入口() {
  constexpr int n = 锦码_服务元数<decltype(服务)>::值;
  return 锦码_柯里入口<&锦码_转发体<服务>, 锦码_直接转发入口<服务>(std::make_index_sequence<n>()), (n == 0 ? 1 : n)>();
}
template <auto 体>
constexpr 锦码柯里入口 锦码_体柯里入口() {
  static_assert(锦码_体捕获数<体> == 0, "a definition's or 新函数's closure captures nothing");
  return 锦码_柯里入口<锦码_进入<体>, &锦码_直接进入<体>, 锦码_体元数<体>>();
}
