// TCP sockets: listening, connecting in two steps, accepting, reading,
// writing, waiting for readiness on one socket and a few settings.
//
// Every service answers with a pair (status, value): a status of 传输状态
// (success, would block: retry after waiting, the peer closed the
// connection) or a negative failure: -errno for system errors, the
// resolver's code - 20000 for address resolution errors. Nothing raises and nothing blocks except
// 锦码_传输控制协议_等待 and the address resolution of listening and
// connecting. Every socket is non-blocking and close-on-exec from the moment
// it exists, and no write ever raises the broken-pipe signal.
#pragma once
#include <poll.h>

#include <string_view>

#include "锦码.h"

namespace 传输状态 {
inline constexpr int64_t 成功 = 0, 暂需等待 = 1, 已关闭 = 2;
}
// The status a resolver error code is reported under.
inline constexpr int64_t 解析错误偏移 = 20000;

// What a wait is for, and the bits of the event mask it answers with.
namespace 传输关注 {
inline constexpr int64_t 可读 = 1, 可写 = 2, 可读写 = 3;
}
namespace 传输事件 {
inline constexpr int64_t 可读 = 1, 可写 = 2, 错误 = 4, 挂断 = 8;
}

// The listening descriptor; an empty host listens on every address.
锦码值 锦码_传输控制协议_监听(锦码值 主机, 锦码值 端口, 锦码值 积压);
// The descriptor, connected (成功) or with the connection under way
// (暂需等待); 锦码_传输控制协议_完成连接 then tells which way it went,
// once the socket is writable.
锦码值 锦码_传输控制协议_开始连接(锦码值 主机, 锦码值 端口);
锦码值 锦码_传输控制协议_完成连接(锦码值 描述符);
// The new descriptor, or -1 with 暂需等待 when nothing is pending.
锦码值 锦码_传输控制协议_接受(锦码值 描述符);
// At most n bytes as a new heap string (text below 0xFFFFFFFF bytes, byte
// strings below 2^32); the other outcomes carry an empty string, static for
// text and in the heap for byte strings.
锦码值 锦码_传输控制协议_读取(锦码值 描述符, 锦码值 最多字节);
锦码值 锦码_传输控制协议_读取字节串(锦码值 描述符, 锦码值 最多字节);
// One send of the bytes from 位置 on; the count sent may be short, and 0
// with 暂需等待 when nothing could be sent.
锦码值 锦码_传输控制协议_从字节序数写入(锦码值 描述符, 锦码值 文本, 锦码值 位置);
锦码值 锦码_传输控制协议_从字节序数写入字节串(锦码值 描述符, 锦码值 字节串, 锦码值 位置);
// Event mask (传输事件) of one socket for an interest (传输关注); 0 when the
// timeout (milliseconds, -1 for none) passed first.
锦码值 锦码_传输控制协议_等待(锦码值 描述符, 锦码值 关注, 锦码值 超时);
锦码值 锦码_传输控制协议_获取本地端口(锦码值 描述符);
// The rest answer the null value.
锦码值 锦码_传输控制协议_设置无延迟(锦码值 描述符, 锦码值 标志);
锦码值 锦码_传输控制协议_关闭写入(锦码值 描述符);
锦码值 锦码_传输控制协议_关闭(锦码值 描述符);
// The system's or the resolver's text for a failure status, in a new heap
// string.
锦码值 锦码_传输控制协议_错误消息(锦码值 状态);

// ---------------------------------------------------------------------------
// Shared with the scheduler's multi-descriptor wait
// ---------------------------------------------------------------------------
// poll, retried on EINTR with what is left of the timeout (-1: none).
// Returns poll's result; errno is set when it is -1.
int 轮询直到超时(pollfd* 项, uint64_t 个数, int 超时毫秒);
// Whether a timeout value is -1 or within 0 ... 0x7FFFFFFF, and an
// interest one of 传输关注's.
bool 是有效超时(锦码值 超时);
bool 是有效关注(int64_t 关注);
// The poll request for an interest, and the event mask of what poll
// reported.
short 关注转轮询事件(int64_t 关注);
int64_t 轮询事件转掩码(short 事件);

// ---------------------------------------------------------------------------
// Reading until the peer closes, for the library's own C++
// ---------------------------------------------------------------------------
struct 读至关闭结果 {
  enum 结局类 { 已关闭, 超时, 等待失败, 读取失败, 超过长度上限, 主堆已满 } 结局;
  int 错误;     // the platform's error, for 等待失败 and 读取失败
  锦码值 前段;  // with a marker, the text before it; null when it never came
  锦码值 文本;  // the text, or what follows the marker
};
// Reads until the peer closes the connection, straight into the heap at
// the allocation pointer (堆上读入.h), waiting at most 超时 milliseconds
// (-1: no limit) each time nothing has arrived. With a marker, the text
// before its first occurrence becomes 前段, and 文本 what follows it.
// Allocates the strings only, so a failure leaves nothing behind; a text
// past the string limit or beyond what the heap can hold ends the reading,
// and one that arrived whole but would leave the program too little room
// at the next collection (留得下串, 堆上读入.h) is given up.
读至关闭结果 锦码_传输控制协议_读至关闭(锦码值 描述符, 锦码值 超时, std::string_view 分界);
