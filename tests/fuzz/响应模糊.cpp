// The response parsers on any text: the whole response, and the same text
// as a status line and as a header line. Each gives a well-formed value or
// one of its own failures.
#include "模糊公用.h"
#include "标准库/网络/超文本传输协议.h"

namespace 超 = 标准库::网络::超文本传输协议;

static bool 是状态行失败(std::string_view 消息) {
  return 消息 == "响应状态行缺少协议版本" || 消息 == "响应状态行缺少状态码" || 消息 == "响应状态行缺少原因短语" ||
         消息 == "响应状态码超出范围";
}
static bool 是标头行失败(std::string_view 消息) { return 消息.starts_with("无效响应标头："); }

static bool 是标头(锦码值 值) {
  return 种类(值) == 元组类 && 元素数(值) == 2 && 是字节串(元素(值, 0)) && 是字节串(元素(值, 1));
}

static void 查响应(std::string_view 原文, 结局 r) {
  if (r.抛出) {
    std::string_view 消息 = 字节视图(r.值);
    必须(消息 == "响应中没有标头结束标记" || 是状态行失败(消息) || 是标头行失败(消息));
    return;
  }
  必须(种类(r.值) == 元组类 && 元素数(r.值) == 4);
  int64_t 状态码 = 整数(元素(r.值, 0));
  必须(状态码 >= 100 && 状态码 < 600);
  for (锦码值 列 = 元素(r.值, 2); 是缀(列); 列 = 列尾(列)) 必须(是标头(列头(列)));
  std::string_view 正文 = 字节视图(元素(r.值, 3));
  必须(原文.ends_with(正文) && 原文.substr(0, 原文.size() - 正文.size()).ends_with("\r\n\r\n"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* 数据, size_t 长度) {
  std::string_view 原文(reinterpret_cast<const char*>(数据), 长度);
  查响应(原文, 尝试应用(超::解析响应, {输入串(数据, 长度)}));

  结局 状态 = 尝试应用(超::解析状态行, {输入串(数据, 长度)});
  if (状态.抛出)
    必须(是状态行失败(字节视图(状态.值)));
  else
    必须(整数(元素(状态.值, 0)) >= 100 && 整数(元素(状态.值, 0)) < 600 && 原文.ends_with(字节视图(元素(状态.值, 1))));

  结局 标头值 = 尝试应用(超::解析标头行, {输入串(数据, 长度)});
  if (标头值.抛出)
    必须(是标头行失败(字节视图(标头值.值)));
  else
    必须(是标头(标头值.值) && 原文.starts_with(字节视图(元素(标头值.值, 0))) &&
         原文.ends_with(字节视图(元素(标头值.值, 1))));
  return 0;
}
