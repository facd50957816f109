// Association lists: lists of tuples whose first element is a name (a
// string), searched from the front, so the first entry with a name hides the
// later ones. The lookups of the list-search module and of the string
// dictionary share these.
#pragma once
#include "锦码.h"

// The first entry whose name equals 名字 byte for byte: its cell (罄 when
// there is none) and the number of entries before it.
struct 同名项 {
  锦码值 格;
  uint64_t 前项数;
};
同名项 查找同名项(锦码值 列, 锦码值 名字);

// Appends the entries of 列 before the first one named 名字 to a result
// under construction, held as its first and last cell (both 罄 while it is
// empty), and puts that entry's cell in *格. False, with nothing appended,
// when no entry has the name.
bool 接上同名项之前的项(锦码值& 首格, 锦码值& 末格, 锦码值 列, 锦码值 名字, 锦码值* 格);

// 列 without the entry 项 found in it: the cells before it copied in order,
// the cells after it shared.
锦码值 删去同名项(锦码值 列, 同名项 项);

// The texts that begin the not-found messages of the reading operations.
inline constexpr char 列表读取未找到[] = "列表读取未找到：";
inline constexpr char 列表删除未找到[] = "列表删除未找到：";
inline constexpr char 列表查找二未找到[] = "列表查找二未找到：";

// 前缀 + 名字 + "，列表：" + the names of all entries of 列 joined with "，".
锦码值 列表未找到消息(锦码值 前缀, 锦码值 名字, 锦码值 列);

// ---------------------------------------------------------------------------
// Services
// ---------------------------------------------------------------------------
// 可有 the value (second element) of the first entry named 名字, else 可无.
锦码值 锦码_列表查找(锦码值 列, 锦码值 名字);
// 可有 a fresh pair of the second and third elements of the first entry
// named 名字, else 可无.
锦码值 锦码_列表查找二(锦码值 列, 锦码值 名字);
// The names of all entries, in order.
锦码值 锦码_列表名字(锦码值 列);
