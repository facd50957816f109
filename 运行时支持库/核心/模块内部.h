// Curried functions and their direct entries, and the bodies that forward a
// function's arguments to a runtime service: what a definition row and
// 新函数 are made of. Behind 模块.h; library code includes 锦码.h, never this
// header.
#pragma once

#include <cstddef>
#include <utility>

#include "调用内部.h"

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

template <typename T>
struct 锦码_服务元数;
template <typename... A>
struct 锦码_服务元数<锦码值 (*)(A...)> {
  static constexpr int 值 = sizeof...(A);
};

template <auto 服务, size_t... I>
inline 锦码值 锦码_以帧实参调用(锦码值* 帧, std::index_sequence<I...>) {
  constexpr size_t n = sizeof...(I);
  return 服务((I + 1 < n ? 元素(帧[闭包槽], I + 1) : 帧[实参槽])...);
}

// A body that forwards its arguments to one runtime service. A service of no
// parameters is a function called with the null value.
template <auto 服务>
跳转 锦码_转发体(锦码值* 帧) {
  锦码_检查入口序数(帧);
  constexpr int n = 锦码_服务元数<decltype(服务)>::值;
  锦码值 r = 锦码_以帧实参调用<服务>(帧, std::make_index_sequence<n>());
  return 锦码_返回(帧, r);
}

// The same, entered with every argument in the frame.
template <auto 服务, size_t... I>
跳转 锦码_直接转发体(锦码值* 帧) {
  锦码_检查入口序数(帧);
  return 锦码_返回(帧, 服务(帧[实参槽 + static_cast<int>(I)]...));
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

// A closure of a curried function made outside a definition table: its
// direct entry is registered the first time.
template <函数体 入口, 函数体 直接入口, int 实参数>
锦码值 锦码_新柯里闭包() {
  if constexpr (直接入口 != nullptr) {
    static const bool 已登记 = (锦码_登记直接入口(入口, 直接入口, 实参数), true);
    (void)已登记;
  }
  return 锦码_新闭包(入口);
}
