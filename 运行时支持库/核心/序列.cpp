// Lists and array forms built and read natively.
#include "序列.h"

#include "堆.h"
#include "锦码值.h"

// Turns value arrays into linked lists and back, sizing each result before filling it.
锦码值 锦码_值转列(const 锦码值* 值们, uint64_t n) {
  if (n == 0) return 罄值();
  锦码值* 格 = 分配槽位(2 * n);
  for (uint64_t i = 0; i < n; ++i) {
    格[2 * i] = 值们[i];
    // With n = 3, cell 0 links to slot 2, cell 1 to slot 4, and cell 2 ends the list.
    格[2 * i + 1] = i + 1 < n ? 构造器引用(格 + 2 * (i + 1), 缀序号, 2) : 罄值();
  }
  return 构造器引用(格, 缀序号, 2);
}

uint64_t 锦码_列长度(锦码值 列) {
  uint64_t n = 0;
  for (; 是缀(列); 列 = 列尾(列)) ++n;
  return n;
}

锦码值 锦码_新数组形式(uint64_t n) {
  锦码值* 元素槽 = n ? 分配槽位(n) : nullptr;
  return 新元组({元组引用(元素槽, n), 整数值(static_cast<int64_t>(n))});
}

// Walks the list twice, first to count, then to copy.
锦码值 锦码_列转数组形式(锦码值 列) {
  uint64_t n = 锦码_列长度(列);
  锦码值 形式 = 锦码_新数组形式(n);
  锦码值* 元素槽 = 锦码_数组元素(形式);
  for (uint64_t i = 0; i < n; ++i, 列 = 列尾(列)) 元素槽[i] = 列头(列);
  return 形式;
}

锦码值 锦码_数组形式转列(锦码值 形式) { return 锦码_值转列(锦码_数组元素(形式), 锦码_数组长度(形式)); }
