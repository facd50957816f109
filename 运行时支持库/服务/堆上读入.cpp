// The in-place reader of 堆上读入.h.
#include "堆上读入.h"

#include <cstring>
#include <string>

// A string that has filled its first room is taken to be large: from there
// the helper keeps the room 预填距离 ahead of the reads faulted in (so at
// most that much memory is taken ahead of need). A short one never starts a
// thread.
static constexpr uint64_t 预填距离 = 8 * 一兆字节;

void 开始堆上读入(堆上读入* 读入) {
  读入->字节 = 堆串写入处();
  读入->长度 = 0;
  读入->可写 = 0;
}

uint64_t 想要长度(uint64_t 长度) {
  uint64_t 尽头 = 字节串长度上限 + 1;
  return 长度 + 读取空间 < 尽头 ? 长度 + 读取空间 : 尽头;
}

// Faults in the pages of fresh heap room before a read fills them: a fault
// taken inside the read would hold the pipe's or the socket's lock, and
// stall the peer's writes, while the system clears the page. The bytes are
// zero already. Pages the helper has faulted in cost a look each.
static void 预先触及(char* 从, char* 到) {
  for (volatile char* 页 = 从; 页 < 到; 页 += 4096) *页 = 0;
}

// Once the string is large, the helper keeps the room 预填距离 ahead of the
// reads faulted in, within what the heap has committed.
static void 预填前方(堆上读入* 读入) {
  if (读入->长度 < 读取空间) return;
  char* 写到 = 读入->字节 + 读入->长度;
  char* 尽头 = 堆串可写尽头();
  预填到(&读入->预填, 写到, 尽头 - 写到 > static_cast<ptrdiff_t>(预填距离) ? 写到 + 预填距离 : 尽头);
}

bool 腾出读入空间(堆上读入* 读入) {
  if (读入->可写 >= 最少可写) return true;
  uint64_t 想要 = 想要长度(读入->长度);
  if (!锦码_腾出堆串空间(想要)) return false;
  预填前方(读入);
  领取到(&读入->预填, 读入->字节 + 想要);
  预先触及(读入->字节 + 读入->长度 + 读入->可写, 读入->字节 + 想要);
  读入->可写 = 想要 - 读入->长度;
  return true;
}

bool 封存读入前段(堆上读入* 读入, uint64_t 个数, uint64_t 余下起, 锦码值* 前段) {
  uint64_t 余下 = 读入->长度 - 余下起;
  uint64_t 前段占用 = 堆串槽数(个数 + 1) * 槽字节;  // the whole string object; its bytes start one slot in
  uint64_t 原尽头 = 读入->长度 + 读入->可写;
  if (前段占用 + 余下 > 原尽头 && !锦码_腾出堆串空间(前段占用 + 余下)) return false;
  char* 字节 = 读入->字节;
  memmove(字节 + 前段占用, 字节 + 余下起, 余下);
  // What is left of the old bytes is zeroed: the first string's end and the
  // next one's header slot, and past the moved bytes when they moved down.
  memset(字节 + 个数, 0, 前段占用 - 个数);
  if (前段占用 + 余下 < 读入->长度) memset(字节 + 前段占用 + 余下, 0, 读入->长度 - 前段占用 - 余下);
  *前段 = 封存堆串(个数);
  读入->字节 = 堆串写入处();
  读入->长度 = 余下;
  uint64_t 尽头 = 原尽头 > 前段占用 + 余下 ? 原尽头 : 前段占用 + 余下;
  读入->可写 = 尽头 - 前段占用 - 余下;
  return true;
}

锦码值 封存读入(堆上读入* 读入) {
  停止预填(&读入->预填);
  return 封存堆串(读入->长度);
}

void 撤销读入(堆上读入* 读入) {
  停止预填(&读入->预填);
  锦码_清零堆区(读入->字节, 读入->长度);
  读入->长度 = 0;
}

bool 留得下串(std::initializer_list<uint64_t> 长度们, uint64_t 另有槽数) {
  uint64_t 槽数 = 另有槽数;
  for (uint64_t 长度 : 长度们) 槽数 += 堆串槽数(长度 + 1);
  return 锦码_留得下结果(槽数);
}

锦码值 锦码_主堆放不下消息(const char* 开头) {
  char 说明[256];
  锦码_写堆上限说明(说明, sizeof 说明);
  std::string 消息 = std::string(开头) + "：" + 说明;
  return 新堆串(消息.data(), 消息.size());
}
