// String dictionaries: constructor 1 with one field, an association list of
// (key, value) pairs with the newest in front. A key may occur in several
// pairs; the frontmost one is the one lookups see.
#pragma once
#include "锦码.h"

inline 锦码值 串典对子(锦码值 典) { return 字段(典, 0); }

// The text a reading operation on 典 raises for the missing key 键: the
// association list's own text (beginning with 列表前缀), then 说明, then
// every key of 典 joined with "，".
锦码值 串典未找到消息(锦码值 列表前缀, 锦码值 说明, 锦码值 键, 锦码值 典);

// ---------------------------------------------------------------------------
// Services
// ---------------------------------------------------------------------------
锦码值 锦码_构造串典(锦码值 对子列);
// The pair (键, 值) in front; an earlier pair with the key stays, hidden.
锦码值 锦码_串典插入(锦码值 典, 锦码值 键, 锦码值 值);
锦码值 锦码_串典查找(锦码值 典, 锦码值 键);
// The key of every pair, in order, repeated keys included.
锦码值 锦码_串典所有键(锦码值 典);
锦码值 锦码_存在键(锦码值 典, 锦码值 键);
// Without the frontmost pair with the key, or 典 itself when there is none.
锦码值 锦码_串典删除如果存在(锦码值 典, 锦码值 键);
