// 解析明文网址 on any text: (host, port, target) with the host and target
// taken from the address and the port in range, or one of its own failures.
#include "模糊公用.h"
#include "标准库/网络/超文本传输协议.h"

namespace 超 = 标准库::网络::超文本传输协议;

static bool 是网址失败(std::string_view 消息) {
  return 消息 == "目前只支持以 http:// 开头的明文网址" || 消息 == "网址缺少主机" || 消息 == "网址端口超出范围";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* 数据, size_t 长度) {
  std::string_view 网址(reinterpret_cast<const char*>(数据), 长度);
  结局 r = 尝试应用(超::解析明文网址, {输入串(数据, 长度)});
  if (r.抛出) {
    必须(是网址失败(字节视图(r.值)));
    return 0;
  }
  std::string_view 主机 = 字节视图(元素(r.值, 0)), 目标 = 字节视图(元素(r.值, 2));
  int64_t 端口 = 整数(元素(r.值, 1));
  必须(网址.substr(0, 7 + 主机.size()) == std::string("http://").append(主机));
  必须(端口 > 0 && 端口 < 65536);
  必须(目标 == "/" || (目标.starts_with("/") && 网址.ends_with(目标)));
  return 0;
}
