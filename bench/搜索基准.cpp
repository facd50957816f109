// Searching a text of 1 MiB: the byte-level containment test and the
// character-level searches of the string module, in GB/s beside memmem on
// the same bytes. The texts are ASCII words, Chinese UTF-8 text and a run of
// one repeated byte (the worst case of a naive search), the last twice: with
// a needle ending in another byte, and with one that begins and ends in the
// repeated byte, where testing first and last bytes finds a candidate at
// every position. The needle stands at the end for the searches from the
// left and at the start for the search from the right, so that every search
// reads the whole text.
#include <cstring>
#include <string>

#include "基准公用.h"
#include "运行时支持库/服务/字符串.h"

static constexpr uint64_t 文长 = 1 << 20;
static constexpr int 每轮次数 = 200;

// The words of a text: a fixed pseudo-random sequence over a vocabulary.
template <size_t N>
static std::string 随机文(const char* const (&词表)[N], uint64_t 字节数) {
  std::string 文;
  uint64_t 种 = 12345;
  while (文.size() < 字节数) {
    种 = 种 * 6364136223846793005u + 1442695040888963407u;
    文 += 词表[(种 >> 33) % N];
  }
  文.resize(字节数);
  return 文;
}

static const char* const 英文词[] = {"the ",  "quick ", "brown ",  "fox ",  "jumps ", "over ",
                                     "lazy ", "dog, ",  "and ",    "then ", "runs ",  "away.\n",
                                     "data ", "value ", "stream ", "of ",   "bytes ", "text "};
static const char* const 中文词[] = {"的", "一", "是", "在", "不", "了", "有", "和", "人", "这",
                                     "中", "大", "为", "上", "个", "国", "我", "以", "要", "他",
                                     "时", "来", "用", "们", "生", "到", "作", "地", "于", "出"};

struct 例 {
  const char* 名字;
  std::string 正文;  // 文长 - the needle's length, without the needle
  std::string 目标;
};

// Seconds per search, the best of nine rounds (the machine may be shared).
template <typename 搜索函数>
static double 每次用时(搜索函数 搜索) {
  return 最佳用时(9,
                  [&] {
                    for (int i = 0; i < 每轮次数; ++i) 搜索();
                  }) /
         每轮次数;
}

static double 每秒吉字节(double 秒) { return static_cast<double>(文长) / 秒 / 1e9; }

static bool 测一例(const 例& e) {
  std::string 尾文 = e.正文 + e.目标, 首文 = e.目标 + e.正文;
  // Heap strings: the services never collect, so they stay where they are.
  锦码值 尾 = 新堆串(尾文.data(), 尾文.size()), 首 = 新堆串(首文.data(), 首文.size());
  锦码值 目 = 新堆串(e.目标.data(), e.目标.size());
  int64_t 末位 = 整数(锦码_串字符数(尾)) - 整数(锦码_串字符数(目));

  bool 对 = true;
  double 内存搜索 = 每次用时([&] {
    const void* 处 = memmem(尾文.data(), 尾文.size(), e.目标.data(), e.目标.size());
    对 = 对 && 处 == 尾文.data() + e.正文.size();
    asm volatile("" : : "r"(处) : "memory");  // every call searches again
  });
  double 包含 = 每次用时([&] { 对 = 对 && 真(锦码_是子字符串(目, 尾)); });
  double 从左 = 每次用时([&] {
    锦码值 r = 锦码_串搜索(爻值(true), 目, 尾);
    对 = 对 && 构造序号(r) == 可有序号 && 整数(字段(r, 0)) == 末位;
  });
  double 从右 = 每次用时([&] {
    锦码值 r = 锦码_串搜索(爻值(false), 目, 首);
    对 = 对 && 构造序号(r) == 可有序号 && 整数(字段(r, 0)) == 0;
  });
  double 计数 = 每次用时([&] { 对 = 对 && 整数(锦码_串字符数(尾)) == 末位 + 整数(锦码_串字符数(目)); });
  printf(
      "%s：memmem %.1f GB/s；是子字符串吗 %.1f GB/s（memmem 的 %.2f 倍时间）；"
      "串从左搜索单个 %.1f GB/s；串从右搜索单个 %.1f GB/s；串长度 %.1f GB/s\n",
      e.名字, 每秒吉字节(内存搜索), 每秒吉字节(包含), 包含 / 内存搜索, 每秒吉字节(从左), 每秒吉字节(从右),
      每秒吉字节(计数));
  if (!对) fprintf(stderr, "%s：搜索结果不对\n", e.名字);
  return 对;
}

int main(int argc, char** argv) {
  启动基准运行时(argc, argv);
  const std::string 英文目标 = "a needle at the end", 中文目标 = "锦码搜索", 重复目标 = std::string(31, 'a') + "b",
                    首尾同字节目标 = std::string(16, 'a') + "b" + std::string(15, 'a');
  const 例 例们[] = {
      {"英文 1 MiB", 随机文(英文词, 文长 - 英文目标.size()), 英文目标},
      {"中文 1 MiB", 随机文(中文词, 文长 - 中文目标.size()), 中文目标},
      {"重复字节 1 MiB", std::string(文长 - 重复目标.size(), 'a'), 重复目标},
      {"重复字节 1 MiB，针首尾同字节", std::string(文长 - 首尾同字节目标.size(), 'a'), 首尾同字节目标},
  };
  bool 全对 = true;
  for (const 例& e : 例们) 全对 = 测一例(e) && 全对;
  return 全对 ? 0 : 1;
}
