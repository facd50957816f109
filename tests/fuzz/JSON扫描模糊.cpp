// The JSON string scan on any bytes, at a position the input picks (byte 0).
// Malformed literals stop the program by design, so the model below decides
// first whether the scan may run; where it may, the decoded text and the
// byte count must be the model's.
#include <optional>

#include "模糊公用.h"
#include "运行时支持库/服务/字符流.h"

struct 扫描结果 {
  std::string 文;
  int64_t 字节数;
};

static std::optional<扫描结果> 模型(std::string_view 文, size_t 开) {
  if (开 >= 文.size() || 文[开] != '"') return std::nullopt;
  size_t 闭 = 开 + 1;
  while (闭 < 文.size() && 文[闭] != '"') 闭 += 文[闭] == '\\' ? 2 : 1;
  if (闭 >= 文.size()) return std::nullopt;
  扫描结果 结果{"", static_cast<int64_t>(闭 - 开 + 1)};
  for (size_t k = 开 + 1; k < 闭; ++k) {
    if (文[k] != '\\') {
      结果.文 += 文[k];
      continue;
    }
    // The escapes the scan knows: each letter stands for the character at its place in 转义所指.
    static constexpr std::string_view 转义字母 = "\"/\\bfnrt", 转义所指 = "\"/\\\b\f\n\r\t";
    size_t 第几 = 转义字母.find(文[++k]);
    if (第几 == std::string_view::npos) return std::nullopt;
    结果.文 += 转义所指[第几];
  }
  return 结果;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* 数据, size_t 长度) {
  if (长度 < 2) return 0;
  std::string_view 文(reinterpret_cast<const char*>(数据) + 1, 长度 - 1);
  size_t 开 = 数据[0] % 文.size();
  std::optional<扫描结果> 期望 = 模型(文, 开);
  if (!期望) return 0;
  锦码值 结果 = 锦码_字符串获取JSON字符串(新堆串(文.data(), 文.size()), 整数值(static_cast<int64_t>(开)));
  必须(字节视图(元素(结果, 0)) == 期望->文);
  必须(整数(元素(结果, 1)) == 期望->字节数);
  时而回收();
  return 0;
}
