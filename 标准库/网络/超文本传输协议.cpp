// 标准库/网络/超文本传输协议: a small blocking HTTP/1.1 client for "http://"
// addresses, on the TCP operations of 标准库/网络/传输控制协议.
//
// One request per connection: the request asks the server to close after
// answering, and the response is everything read until it does, read
// straight into the heap with its head and body apart, so that the body is
// never copied. Each wait for readiness has the whole time limit to itself,
// so a slow server that keeps sending is waited for and a silent one fails
// after one limit. Every failure raises an exception with a fixed text; one
// raised while connecting, writing or reading closes the connection on its
// way out, so a failed request never leaves a descriptor behind. A server
// cannot end the program: a response too large for a string or for the
// heap is such a failure too, and so is a body cut shorter than its
// Content-Length.
//
// Positions in texts are character positions, counted the way the string
// module counts them (运行时支持库/服务/字符串.h), and computed on the bytes;
// only the empty line that ends a response's head is found by its bytes
// alone (解析响应做 says why).
#include "超文本传输协议.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "标准库/数据结构/特殊字符.h"
#include "标准库/网络/传输控制协议.h"
#include "标准库/语言核心/异常.h"
#include "运行时支持库/服务/传输控制协议.h"
#include "运行时支持库/服务/堆上读入.h"
#include "运行时支持库/服务/列.h"
#include "运行时支持库/服务/字符串.h"
#include "运行时支持库/服务/数值.h"

namespace 标准库::网络::超文本传输协议 {
namespace 传输 = 标准库::网络::传输控制协议;
namespace 异常 = 标准库::语言核心::异常;
using 标准库::数据结构::特殊字符::回车换行;

static constexpr int64_t 默认端口 = 80;

// ---------------------------------------------------------------------------
// Definitions computed in one go: the value, or the message to raise
// ---------------------------------------------------------------------------
using 成败 = 锦码成败;
static 成败 成(锦码值 值) { return 成功(值); }
static 成败 败(锦码值 消息) { return 失败(消息); }
static 成败 败(const char* 消息) { return 败(静态串(消息, strlen(消息))); }

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------
// The character position of the first (从左) or last occurrence of 目标.
static std::optional<int64_t> 搜索(锦码值 目标, 锦码值 串, bool 从左) {
  锦码值 位置 = 锦码_串搜索(爻值(从左), 目标, 串);
  if (!是可有(位置)) return std::nullopt;
  return 整数(字段(位置, 0));
}
// The first 个数 characters, and what follows them; 个数 is at most the
// text's character count, so neither cut can fail.
static 锦码值 前段(锦码值 串, int64_t 个数) { return *截取字符(串, 0, 个数); }
static 锦码值 余段(锦码值 串, int64_t 个数) { return *去除开头字符(串, static_cast<uint64_t>(个数)); }

static bool 含换行(锦码值 串) { return 真(锦码_是子字符串(静态串("\r"), 串)) || 真(锦码_是子字符串(静态串("\n"), 串)); }
static 锦码值 含换行吗服务(锦码值 串) { return 爻值(含换行(串)); }

static 成败 按字符串分隔做(锦码值 分隔符, 锦码值 串) {
  if (串长(分隔符) == 0) return 败("分隔符不可为空");
  return 成(锦码_串按分隔串切分(分隔符, 串));
}

// Leading spaces go one character at a time (制表 is four spaces, so the
// spaces are all there is to drop); tabs stay. A space that continuation
// bytes follow is part of a longer character and stays too.
static 锦码值 去除开头空白服务(锦码值 串) {
  const char* 字节 = 串字节(串);
  uint64_t 长度 = 串长(串), 个数 = 0;
  auto 是续字节 = [&](uint64_t 位置) { return 位置 < 长度 && (static_cast<unsigned char>(字节[位置]) & 0xC0) == 0x80; };
  while (个数 < 长度 && 字节[个数] == ' ' && !是续字节(个数 + 1)) ++个数;
  return 余段(串, static_cast<int64_t>(个数));
}

// The pieces of a text built in order and joined once.
struct 片段 {
  std::vector<锦码值> 片;
  void 加(std::initializer_list<锦码值> 串们) { 片.insert(片.end(), 串们); }
  void 加标头行(锦码值 名, 锦码值 值) { 加({名, 静态串(": "), 值, 回车换行}); }
  锦码值 合并() const {
    锦码值 形式 = 锦码_新数组形式(片.size());
    std::copy(片.begin(), 片.end(), 锦码_数组元素(形式));
    return 锦码_通字符拼接(形式);
  }
};

// ---------------------------------------------------------------------------
// Responses
// ---------------------------------------------------------------------------
static 成败 解析标头行做(锦码值 行) {
  std::optional<int64_t> 冒号 = 搜索(静态串(":"), 行, true);
  if (!冒号) return 败(锦码_字符串拼接(静态串("无效响应标头："), 行));
  return 成(新元组({前段(行, *冒号), 去除开头空白服务(余段(行, *冒号 + 1))}));
}

static 成败 解析标头行们做(锦码值 行们) {
  锦码值 首格 = 罄值(), 末格 = 罄值();
  for (; 是缀(行们); 行们 = 列尾(行们)) {
    成败 标头值 = 解析标头行做(列头(行们));
    if (标头值.失败) return 标头值;
    结尾接上(首格, 末格, 标头值.值);
  }
  return 成(首格);
}

static 成败 解析状态行做(锦码值 行) {
  if (!真(锦码_串开头是(静态串("HTTP/"), 行))) return 败("响应状态行缺少协议版本");
  std::optional<int64_t> 首空格 = 搜索(静态串(" "), 行, true);
  if (!首空格) return 败("响应状态行缺少状态码");
  锦码值 余下 = 余段(行, *首空格 + 1);
  std::optional<int64_t> 次空格 = 搜索(静态串(" "), 余下, true);
  if (!次空格) return 败("响应状态行缺少原因短语");
  int64_t 状态码 = 整数(锦码_字符串转整数(前段(余下, *次空格)));
  if (状态码 <= 99 || 状态码 >= 600) return 败("响应状态码超出范围");
  return 成(新元组({整数值(状态码), 余段(余下, *次空格 + 1)}));
}

// The response from its head (the status line and the header lines, up to
// the empty line) and its body.
static 成败 由各段解析响应(锦码值 头, 锦码值 正文) {
  锦码值 行们 = 锦码_串按分隔串切分(回车换行, 头);
  成败 状态 = 解析状态行做(列头(行们));
  if (状态.失败) return 状态;
  成败 标头们 = 解析标头行们做(列尾(行们));
  if (标头们.失败) return 标头们;
  return 成(新元组({元素(状态.值, 0), 元素(状态.值, 1), 标头们.值, 正文}));
}

static constexpr std::string_view 标头结束标记 = "\r\n\r\n";

// The body is what follows the first empty line, as it came: neither a
// Content-Length nor a transfer coding is looked at. The empty line is found
// by its bytes. Found by characters, a body whose first byte is a
// continuation byte (0x80-0xBF; a PNG image begins with 0x89) would make one
// character with the line's last "\n" and hide the empty line; for text the
// two searches find the same place.
static 成败 解析响应做(锦码值 原文) {
  std::string_view 字节(串字节(原文), 串长(原文));
  size_t 标记处 = 字节.find(标头结束标记);
  if (标记处 == std::string_view::npos) return 败("响应中没有标头结束标记");
  size_t 正文处 = 标记处 + 标头结束标记.size();
  return 由各段解析响应(新堆串(字节.data(), 标记处), 新堆串(字节.data() + 正文处, 字节.size() - 正文处));
}

// ---------------------------------------------------------------------------
// A body cut short
// ---------------------------------------------------------------------------
// The body is read until the server closes, so a connection that closes
// early leaves it short of what Content-Length announced. HTTP/1.1 frames
// some responses without a body whatever their Content-Length says: the
// answer to HEAD, every 1xx, 204 and 304; and a Transfer-Encoding overrides
// Content-Length. Those are never compared, nor is a Content-Length that is
// not one decimal number: a header that is not digits (around its optional
// spaces and tabs), or several that disagree.
static bool 名称相同(锦码值 名, std::string_view 标准名) {
  std::string_view 字节(串字节(名), 串长(名));
  return 字节.size() == 标准名.size() && std::equal(字节.begin(), 字节.end(), 标准名.begin(), [](char 甲, char 乙) {
           return (甲 >= 'A' && 甲 <= 'Z' ? 甲 - 'A' + 'a' : 甲) == 乙;
         });
}

// The digits of a decimal Content-Length without their leading zeros ("0"
// for zero), or nothing when the value is not one.
static std::optional<std::string_view> 十进制数字(锦码值 值) {
  std::string_view 字节(串字节(值), 串长(值));
  size_t 首 = 字节.find_first_not_of(" \t"), 尾 = 字节.find_last_not_of(" \t");
  if (首 == std::string_view::npos) return std::nullopt;
  std::string_view 数字 = 字节.substr(首, 尾 + 1 - 首);
  if (数字.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  size_t 非零 = 数字.find_first_not_of('0');
  return 非零 == std::string_view::npos ? 数字.substr(数字.size() - 1) : 数字.substr(非零);
}

// What the response's Content-Length headers announce, when they announce
// one length.
static std::optional<std::string_view> 声明的长度(锦码值 标头们) {
  std::optional<std::string_view> 长度;
  for (; 是缀(标头们); 标头们 = 列尾(标头们)) {
    锦码值 名 = 元素(列头(标头们), 0);
    if (名称相同(名, "transfer-encoding")) return std::nullopt;
    if (!名称相同(名, "content-length")) continue;
    std::optional<std::string_view> 这个 = 十进制数字(元素(列头(标头们), 1));
    if (!这个 || (长度 && *长度 != *这个)) return std::nullopt;
    长度 = 这个;
  }
  return 长度;
}

static bool 不带正文(锦码值 方法, int64_t 状态码) {
  return std::string_view(串字节(方法), 串长(方法)) == "HEAD" || (状态码 >= 100 && 状态码 < 200) || 状态码 == 204 ||
         状态码 == 304;
}

// Whether 数字 (without leading zeros) name more than 长度.
static bool 多于(std::string_view 数字, uint64_t 长度) {
  std::string 已有 = std::to_string(长度);
  return 数字.size() != 已有.size() ? 数字.size() > 已有.size() : 数字 > 已有;
}

// The message for a response to 方法 whose body came shorter than its
// Content-Length, or nothing.
static std::optional<锦码值> 正文短缺(锦码值 方法, 锦码值 响应值) {
  if (不带正文(方法, 整数(元素(响应值, 0)))) return std::nullopt;
  std::optional<std::string_view> 声明 = 声明的长度(元素(响应值, 2));
  uint64_t 收到 = 串长(元素(响应值, 3));
  if (!声明 || !多于(*声明, 收到)) return std::nullopt;
  std::string 消息 =
      "响应正文不完整：Content-Length 为 " + std::string(*声明) + " 字节，只收到 " + std::to_string(收到) + " 字节";
  return 新堆串(消息.data(), 消息.size());
}

// ---------------------------------------------------------------------------
// Requests
// ---------------------------------------------------------------------------
static const char* 标头毛病(锦码值 标头值) {
  锦码值 名 = 元素(标头值, 0), 值 = 元素(标头值, 1);
  if (含换行(名) || 含换行(值)) return "标头中不可含有换行符";
  if (真(锦码_是子字符串(静态串(":"), 名))) return "标头名称中不可含有冒号";
  return nullptr;
}

// The lines of a list of headers, in order; the first bad header stops it.
static const char* 加标头们(片段& 请求, 锦码值 标头们) {
  for (; 是缀(标头们); 标头们 = 列尾(标头们)) {
    if (const char* 毛病 = 标头毛病(列头(标头们))) return 毛病;
    请求.加标头行(元素(列头(标头们), 0), 元素(列头(标头们), 1));
  }
  return nullptr;
}

static 成败 编制标头们做(锦码值 标头们) {
  片段 行们;
  if (const char* 毛病 = 加标头们(行们, 标头们)) return 败(毛病);
  return 成(行们.合并());
}

static 成败 编制标头做(锦码值 标头值) { return 编制标头们做(新缀(标头值, 罄值())); }

static 锦码值 主机标头值服务(锦码值 主机, 锦码值 端口) {
  if (整数(端口) == 默认端口) return 主机;
  return 锦码_三串合并(主机, 静态串(":"), 锦码_整数转字符串(端口));
}

// The built-in headers come first; headers of the caller that repeat them
// are sent as well.
static 成败 编制请求做(锦码值 方法, 锦码值 主机, 锦码值 端口, 锦码值 目标, 锦码值 标头们, 锦码值 正文) {
  if (含换行(方法) || 含换行(主机)) return 败("请求方法和主机中不可含有换行符");
  if (含换行(目标)) return 败("请求目标中不可含有换行符");
  片段 请求;
  请求.加({方法, 静态串(" "), 目标, 静态串(" HTTP/1.1"), 回车换行});
  请求.加标头行(静态串("Host"), 主机标头值服务(主机, 端口));
  请求.加标头行(静态串("Connection"), 静态串("close"));
  请求.加标头行(静态串("Content-Length"), 锦码_整数转字符串(锦码_字符串字节长度(正文)));
  if (const char* 毛病 = 加标头们(请求, 标头们)) return 败(毛病);
  请求.加({回车换行, 正文});
  return 成(请求.合并());
}

// Query and fragment stay in the target as they are; nothing is decoded.
static 成败 解析明文网址做(锦码值 网址) {
  if (!真(锦码_串开头是(静态串("http://"), 网址))) return 败("目前只支持以 http:// 开头的明文网址");
  锦码值 余下 = 余段(网址, 7);
  std::optional<int64_t> 斜线 = 搜索(静态串("/"), 余下, true);
  锦码值 主机与端口 = 斜线 ? 前段(余下, *斜线) : 余下;
  锦码值 目标 = 斜线 ? 余段(余下, *斜线) : 静态串("/");
  if (串长(主机与端口) == 0) return 败("网址缺少主机");
  std::optional<int64_t> 冒号 = 搜索(静态串(":"), 主机与端口, false);
  if (!冒号) return 成(新元组({主机与端口, 整数值(默认端口), 目标}));
  int64_t 端口 = 整数(锦码_字符串转整数(余段(主机与端口, *冒号 + 1)));
  if (端口 <= 0 || 端口 >= 65536) return 败("网址端口超出范围");
  return 成(新元组({前段(主机与端口, *冒号), 整数值(端口), 目标}));
}

// ---------------------------------------------------------------------------
// The exchange
// ---------------------------------------------------------------------------
锦码体(中止为体, 实参名(消息), 局部名())
  抛出事故(实参(消息));
锦码体结束

// The prefix followed by the text of an 操作失败's status.
static 锦码值 失败消息(const char* 前缀, 锦码值 操作失败值) {
  return 锦码_字符串拼接(静态串(前缀, strlen(前缀)), 锦码_传输控制协议_错误消息(字段(操作失败值, 0)));
}

static bool 要等待(锦码值 操作结果值) { return 构造序号(操作结果值) == 传输::暂需等待序号; }

锦码体(确认有事件体, 实参名(等待结果), 局部名())
  switch (构造序号(实参(等待结果))) {
    case 传输::操作成功序号:
      if (整数(字段(实参(等待结果), 0)) == 0) 抛出事故(静态串("网络操作超时"));
      返回(空值());
    case 传输::暂需等待序号:
      抛出事故(静态串("等待事件时意外要求再次等待"));
    case 传输::连接已关闭序号:
      抛出事故(静态串("等待事件时连接已经关闭"));
    default:
      抛出事故(失败消息("等待网络事件失败：", 实参(等待结果)));
  }
锦码体结束

// The handler that closes the connection and raises the exception again.
锦码体(关闭后重抛体, 实参名(异常值), 局部名(), 捕获名(连接))
  调用(传输::关闭, 捕获(连接));
  尾调用(异常::抛出异常, 实参(异常值));
锦码体结束
static 锦码值 关闭后重抛(锦码值 连接) { return 新闭包<关闭后重抛体>(连接); }

// Waits until the connection is writable, within the time limit.
锦码体(等到可写体, 实参名(元), 局部名(), 捕获名(连接, 时限))
  调用多(传输::等待可写, 捕获(连接), 捕获(时限));
  尾调用(确认有事件, 结果());
锦码体结束
static 锦码值 等到可写(锦码值 连接, 锦码值 时限) { return 新闭包<等到可写体>(连接, 时限); }

锦码体(等待连接完成体, 实参名(连接, 时限), 局部名(待连接))
  局部(待连接) = 实参(连接);
  for (;;) {
    调用(等到可写(局部(待连接), 实参(时限)), 空值());
    调用(传输::完成连接, 局部(待连接));
    switch (构造序号(结果())) {
      case 传输::操作成功序号:
        返回(字段(结果(), 0));
      case 传输::暂需等待序号:
        局部(待连接) = 字段(结果(), 0);
        continue;
      case 传输::连接已关闭序号:
        抛出事故(静态串("连接建立期间被关闭"));
      default:
        抛出事故(失败消息("完成连接失败：", 结果()));
    }
  }
锦码体结束

锦码体(完成连接动作体, 实参名(元), 局部名(), 捕获名(连接, 时限))
  尾调用多(等待连接完成, 捕获(连接), 捕获(时限));
锦码体结束

锦码体(建立连接体, 实参名(主机, 端口, 时限), 局部名())
  调用多(传输::开始连接, 实参(主机), 实参(端口));
  switch (构造序号(结果())) {
    case 传输::操作成功序号:
      返回(字段(结果(), 0));
    case 传输::暂需等待序号:
      尾调用多(异常::尝试运行, 新闭包<完成连接动作体>(字段(结果(), 0), 实参(时限)), 关闭后重抛(字段(结果(), 0)));
    case 传输::连接已关闭序号:
      抛出事故(静态串("连接建立期间被关闭"));
    default:
      抛出事故(失败消息("开始连接失败：", 结果()));
  }
锦码体结束

锦码体(写完整体, 实参名(连接, 文本, 时限), 局部名(位置))
  局部(位置) = 整数值(0);
  while (整数(局部(位置)) != 整数(锦码_字符串字节长度(实参(文本)))) {
    调用多(传输::从字节序数写入, 实参(连接), 实参(文本), 局部(位置));
    if (要等待(结果())) {
      调用(等到可写(实参(连接), 实参(时限)), 空值());
      continue;
    }
    switch (构造序号(结果())) {
      case 传输::操作成功序号:
        if (整数(字段(结果(), 0)) <= 0) 抛出事故(静态串("写入没有取得进展"));
        局部(位置) = 整数值(整数(局部(位置)) + 整数(字段(结果(), 0)));
        break;
      case 传输::连接已关闭序号:
        抛出事故(静态串("写入期间连接被关闭"));
      default:
        抛出事故(失败消息("写入失败：", 结果()));
    }
  }
  返回(空值());
锦码体结束

// The text until the server closes, read straight into the heap (the head
// apart from the body with 分界): every failure is the message of the step
// of 读取完整 that meets it.
static 成败 读至关闭(锦码值 连接, 锦码值 时限, std::string_view 分界) {
  读至关闭结果 读 = 锦码_传输控制协议_读至关闭(连接, 时限, 分界);
  switch (读.结局) {
    case 读至关闭结果::已关闭:
      return 成(种类(读.前段) == 空值类 ? 读.文本 : 新元组({读.前段, 读.文本}));
    case 读至关闭结果::超时:
      return 败("网络操作超时");
    case 读至关闭结果::等待失败:
      return 败(锦码_字符串拼接(静态串("等待网络事件失败："), 锦码_传输控制协议_错误消息(整数值(-读.错误))));
    case 读至关闭结果::读取失败:
      return 败(锦码_字符串拼接(静态串("读取失败："), 锦码_传输控制协议_错误消息(整数值(-读.错误))));
    case 读至关闭结果::超过长度上限: {
      std::string 消息 = "响应过大，超过字节串长度上限 " + std::to_string(字节串长度上限) + " 字节";
      return 败(新堆串(消息.data(), 消息.size()));
    }
    case 读至关闭结果::主堆已满:
      break;
  }
  return 败(锦码_主堆放不下消息("响应过大，主堆放不下"));
}

static 成败 读取完整做(锦码值 连接, 锦码值 时限) { return 读至关闭(连接, 时限, {}); }

// The response as its head and body: a pair, or the whole text when it
// holds no empty line.
锦码体(收发体, 实参名(元), 局部名(), 捕获名(连接, 请求, 时限))
  调用多(写完整, 捕获(连接), 捕获(请求), 捕获(时限));
  {
    成败 响应段 = 读至关闭(捕获(连接), 捕获(时限), 标头结束标记);
    if (响应段.失败) 抛出事故(响应段.值);
    返回(响应段.值);
  }
锦码体结束

// The response from what 收发体 read, and the check of its body's length.
static 成败 解析收到的响应(锦码值 方法, 锦码值 收到) {
  成败 响应值 = 种类(收到) == 元组类 ? 由各段解析响应(元素(收到, 0), 元素(收到, 1)) : 解析响应做(收到);
  if (响应值.失败) return 响应值;
  if (std::optional<锦码值> 短缺 = 正文短缺(方法, 响应值.值)) return 败(*短缺);
  return 响应值;
}

// The request is built, and so checked, before anything touches the network.
锦码体(发送请求体, 实参名(方法, 主机, 端口, 目标, 标头们, 正文, 时限), 局部名(请求, 连接, 原始响应))
  调用多(编制请求, 实参(方法), 实参(主机), 实参(端口), 实参(目标), 实参(标头们), 实参(正文));
  局部(请求) = 结果();
  调用多(建立连接, 实参(主机), 实参(端口), 实参(时限));
  局部(连接) = 结果();
  调用多(异常::尝试运行, 新闭包<收发体>(局部(连接), 局部(请求), 实参(时限)), 关闭后重抛(局部(连接)));
  局部(原始响应) = 结果();
  调用(传输::关闭, 局部(连接));
  {
    成败 响应值 = 解析收到的响应(实参(方法), 局部(原始响应));
    if (响应值.失败) 抛出事故(响应值.值);
    返回(响应值.值);
  }
锦码体结束

锦码体(请求网址体, 实参名(方法, 网址, 标头们, 正文, 时限), 局部名())
  调用(解析明文网址, 实参(网址));
  尾调用多(发送请求, 实参(方法), 元素(结果(), 0), 元素(结果(), 1), 元素(结果(), 2), 实参(标头们), 实参(正文),
           实参(时限));
锦码体结束

锦码体(获取体, 实参名(网址), 局部名())
  尾调用多(请求网址, 静态串("GET"), 实参(网址), 罄值(), 静态串(""), 整数值(默认时限毫秒));
锦码体结束

锦码体(提交体, 实参名(网址, 正文), 局部名())
  尾调用多(请求网址, 静态串("POST"), 实参(网址), 罄值(), 实参(正文), 整数值(默认时限毫秒));
锦码体结束

登记锦码模块(标准库_网络_超文本传输协议_各定义);

}  // namespace 标准库::网络::超文本传输协议
