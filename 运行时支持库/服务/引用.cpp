// References and arrays: heap tuples overwritten in place.
//
// Array positions are checked against the element count carried by the
// array value itself, so no read or write can leave the array.
#include "引用.h"

锦码值 锦码_新建引用(锦码值 值) {
  锦码值* 箱 = 分配槽位(1);
  *箱 = 值;
  return 元组引用(箱, 1);
}

锦码值 锦码_读取引用(锦码值 引用) { return 元素(引用, 0); }

锦码值 锦码_写入引用(锦码值 值, 锦码值 引用) {
  元素(引用, 0) = 值;
  return 空值();
}

static uint64_t 数组长度(锦码值 长度) {
  int64_t n = 整数(长度);
  if (n < 0 || static_cast<uint64_t>(n) > 0xFFFFFFFFu) 报错并中止("数组长度越界");
  return static_cast<uint64_t>(n);
}

锦码值 锦码_新建引用数组(锦码值 值, 锦码值 长度) {
  uint64_t n = 数组长度(长度);
  锦码值* 槽 = n ? 分配槽位(n) : nullptr;
  for (uint64_t i = 0; i < n; ++i) 槽[i] = 值;
  return 元组引用(槽, n);
}

锦码值 锦码_新建未初始化引用数组(锦码值 长度) {
  uint64_t n = 数组长度(长度);
  return 元组引用(n ? 分配槽位(n) : nullptr, n);
}

static 锦码值& 数组元素(锦码值 数组, 锦码值 序数) {
  int64_t i = 整数(序数);
  if (i < 0 || static_cast<uint64_t>(i) >= 元素数(数组)) 报错并中止("数组序数越界");
  return 元素(数组, static_cast<uint64_t>(i));
}

锦码值 锦码_读取引用数组(锦码值 数组, 锦码值 序数) { return 数组元素(数组, 序数); }

锦码值 锦码_写入引用数组(锦码值 值, 锦码值 序数, 锦码值 数组) {
  数组元素(数组, 序数) = 值;
  return 空值();
}

锦码值 锦码_不安全转换(锦码值 值) { return 值; }
