// The HTTP client: its text handling on tables of cases, and whole requests
// against real peers on 127.0.0.1: Python's http.server, and servers on
// threads of this process that misbehave on purpose.
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "传输控制协议测试.h"
#include "测试环境.h"
#include "模拟器探测.h"
#include "系统辅助.h"
#include "标准库/网络/超文本传输协议.h"
#include "运行时支持库/核心/序列.h"

extern char** environ;

namespace {
using namespace std::string_literals;
namespace 超 = 标准库::网络::超文本传输协议;
using namespace 传输测试;
using 标头对 = std::pair<std::string, std::string>;

// ---------------------------------------------------------------------------
// Values in and out
// ---------------------------------------------------------------------------
std::string 异常文本(结局 r) {
  EXPECT_TRUE(r.抛出) << "returned instead of raising";
  return r.抛出 ? 文本(r.值) : std::string();
}

锦码值 标头列(const std::vector<标头对>& 对们) {
  std::vector<锦码值> 值们;
  for (const auto& [名, 值] : 对们) 值们.push_back(新元组({串(名), 串(值)}));
  return 锦码_值转列(值们.data(), 值们.size());
}

template <class 读法>
auto 读出列(锦码值 列, 读法&& 读) {
  std::vector<decltype(读(列))> 元素们;
  for (; 是缀(列); 列 = 列尾(列)) 元素们.push_back(读(列头(列)));
  return 元素们;
}
std::vector<std::string> 读出串列(锦码值 列) {
  return 读出列(列, [](锦码值 v) { return 文本(v); });
}
std::vector<标头对> 读出标头列(锦码值 列) {
  return 读出列(列, [](锦码值 v) { return 标头对{文本(元素(v, 0)), 文本(元素(v, 1))}; });
}

struct 响应内容 {
  int64_t 状态码;
  std::string 原因;
  std::vector<标头对> 标头们;
  std::string 正文;
};
响应内容 读出响应(锦码值 r) { return {整数(元素(r, 0)), 文本(元素(r, 1)), 读出标头列(元素(r, 2)), 文本(元素(r, 3))}; }

// A request through 请求网址 under 尝试运行.
结局 请求(const std::string& 方法, const std::string& 网址, const std::string& 正文, int64_t 时限毫秒,
          const std::vector<标头对>& 标头们 = {}) {
  return 尝试应用(超::请求网址, {串(方法), 串(网址), 标头列(标头们), 串(正文), 整数值(时限毫秒)});
}

响应内容 成功响应(结局 r) {
  EXPECT_FALSE(r.抛出) << 文本(r.值);
  return r.抛出 ? 响应内容{} : 读出响应(r.值);
}

std::string 本地网址(int64_t 端口, const std::string& 路径 = "/") {
  return "http://127.0.0.1:" + std::to_string(端口) + 路径;
}

// ---------------------------------------------------------------------------
// Peers
// ---------------------------------------------------------------------------
// Waits at most 毫秒 for one of two descriptors to be readable; which one,
// or -1 on timeout.
int 等待其一(int 甲, int 乙, int 毫秒) {
  pollfd 项[2] = {{甲, POLLIN, 0}, {乙, POLLIN, 0}};
  if (poll(项, 2, 毫秒) <= 0) return -1;
  return 项[0].revents ? 甲 : 乙;
}

// A server on a thread of this process for one connection. It touches only
// the system's sockets, never the managed heap. 应答 reads the request up
// to its empty line (so closing never resets the connection over unread
// data) and sends the text, one byte per interval when one is given; 沉默
// reads the request and never answers; 即关 closes as soon as it accepts;
// 无尽 sends the text and then a body that never ends, until the client
// closes, or until it has sent 正文字节.
// Every wait is bounded; the destructor stops the thread and waits for it.
class 单次服务器 {
 public:
  enum 做法 { 应答, 沉默, 即关, 无尽 };

  explicit 单次服务器(std::string 应答文本, 做法 行为 = 应答, int 逐字节间隔毫秒 = 0, uint64_t 正文字节 = UINT64_MAX)
      : 应答文本_(std::move(应答文本)), 行为_(行为), 间隔_(逐字节间隔毫秒), 正文字节_(正文字节) {
    sockaddr_in 地址{};
    地址.sin_family = AF_INET;
    地址.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    监听端_ = socket(AF_INET, SOCK_STREAM, 0);
    socklen_t 长 = sizeof 地址;
    if (!设执行时关闭(监听端_) || bind(监听端_, reinterpret_cast<sockaddr*>(&地址), 长) != 0 ||
        listen(监听端_, 1) != 0 || getsockname(监听端_, reinterpret_cast<sockaddr*>(&地址), &长) != 0 || !新管道(停止_))
      ADD_FAILURE() << "cannot set up the server: " << strerror(errno);
    端口_ = ntohs(地址.sin_port);
    线程_ = std::thread([this] { 服务(); });
  }
  单次服务器(const 单次服务器&) = delete;
  单次服务器& operator=(const 单次服务器&) = delete;
  ~单次服务器() {
    结束();
    close(监听端_);
    close(停止_[0]);
    close(停止_[1]);
  }

  std::string 网址(const std::string& 路径 = "/") const { return 本地网址(端口_, 路径); }

  // Stops the server and waits for it; what it received is final after this.
  void 结束() {
    if (!线程_.joinable()) return;
    if (write(停止_[1], "x", 1) != 1) ADD_FAILURE() << "cannot stop the server";
    线程_.join();
  }
  const std::string& 收到的请求() {
    结束();
    return 请求_;
  }

 private:
  void 服务() {
    if (等待其一(监听端_, 停止_[0], 10000) != 监听端_) return;
    int 客户 = accept(监听端_, nullptr, nullptr);
    if (客户 < 0) return;
    if (!设执行时关闭(客户)) {
      close(客户);
      return;
    }
    if (行为_ != 即关 && 读请求(客户)) {
      if (行为_ == 沉默)
        等待其一(停止_[0], 停止_[0], 30000);
      else
        发送应答(客户);
      if (行为_ == 无尽) 无尽发送(客户);
    }
    close(客户);
  }

  bool 读请求(int 客户) {
    char 块[4096];
    while (请求_.find("\r\n\r\n") == std::string::npos && 请求_.size() < (1u << 20)) {
      if (等待其一(客户, 停止_[0], 10000) != 客户) return false;
      ssize_t n = recv(客户, 块, sizeof 块, 0);
      if (n <= 0) return false;
      请求_.append(块, static_cast<size_t>(n));
    }
    return true;
  }

  // A client that has gone gives EPIPE: the test process ignores SIGPIPE,
  // as the runtime's start-up has every program do.
  void 发送应答(int 客户) {
    size_t 片长 = 间隔_ > 0 ? 1 : 应答文本_.size();
    for (size_t 已发 = 0; 已发 < 应答文本_.size();) {
      if (间隔_ > 0 && 等待其一(停止_[0], 停止_[0], 间隔_) != -1) return;
      ssize_t n = send(客户, 应答文本_.data() + 已发, std::min(片长, 应答文本_.size() - 已发), 0);
      if (n <= 0) return;
      已发 += static_cast<size_t>(n);
    }
  }

  // Each wait for room is bounded; a client that closes ends the sending.
  void 无尽发送(int 客户) {
    std::string 块(1 << 16, 'x');
    for (uint64_t 余下 = 正文字节_; 余下 > 0;) {
      pollfd 项[2] = {{客户, POLLOUT, 0}, {停止_[0], POLLIN, 0}};
      if (poll(项, 2, 10000) <= 0 || 项[1].revents) return;
      ssize_t n = send(客户, 块.data(), std::min<uint64_t>(块.size(), 余下), MSG_DONTWAIT);
      if (n < 0 && errno != EAGAIN) return;
      if (n > 0) 余下 -= static_cast<uint64_t>(n);
    }
  }

  std::string 应答文本_;
  做法 行为_;
  int 间隔_;
  uint64_t 正文字节_;
  int 监听端_ = -1;
  int 停止_[2] = {-1, -1};
  int64_t 端口_ = 0;
  std::string 请求_;
  std::thread 线程_;
};

// Python's http.server (http_server.py beside this file) in a child process
// on a port of its choosing; the destructor terminates it and waits for it.
class 蟒蛇服务器 {
 public:
  蟒蛇服务器() {
    std::string 脚本 = (std::filesystem::path(__FILE__).parent_path() / "http_server.py").string();
    int 管道[2];
    if (!新管道(管道)) return;
    posix_spawn_file_actions_t 动作;
    posix_spawn_file_actions_init(&动作);
    posix_spawn_file_actions_adddup2(&动作, 管道[1], 1);
    char 程序[] = "python3";
    char* 实参[] = {程序, 脚本.data(), nullptr};
    if (posix_spawnp(&进程_, 程序, &动作, nullptr, 实参, environ) != 0) 进程_ = -1;
    posix_spawn_file_actions_destroy(&动作);
    close(管道[1]);
    // The port line may arrive in more than one piece; the pipe stays open
    // until all of it has been read, so the server never writes into a
    // closed pipe.
    std::string 行;
    char 块[16];
    ssize_t n = 0;
    while (进程_ > 0 && 行.find('\n') == std::string::npos && 等待其一(管道[0], 管道[0], 10000) == 管道[0] &&
           (n = read(管道[0], 块, sizeof 块)) > 0)
      行.append(块, static_cast<size_t>(n));
    if (行.find('\n') != std::string::npos) 端口_ = atoi(行.c_str());
    close(管道[0]);
    EXPECT_GT(端口_, 0) << "python3 " << 脚本 << " did not report its port";
  }
  蟒蛇服务器(const 蟒蛇服务器&) = delete;
  蟒蛇服务器& operator=(const 蟒蛇服务器&) = delete;
  ~蟒蛇服务器() {
    if (进程_ <= 0) return;
    kill(进程_, SIGTERM);
    waitpid(进程_, nullptr, 0);
  }
  int64_t 端口() const { return 端口_; }

 private:
  pid_t 进程_ = -1;
  int64_t 端口_ = 0;
};

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------
TEST(超文本传输协议, 解析明文网址) {
  struct 例 {
    std::string 网址, 主机;
    int64_t 端口;
    std::string 目标;
  };
  for (const 例& 例子 : std::vector<例>{
           {"http://h", "h", 80, "/"},
           {"http://h:81/a?b#c", "h", 81, "/a?b#c"},
           {"http://h:80x/", "h", 80, "/"},
           {"http://:81/", "", 81, "/"},
           {"http://a:1:2/x:y", "a:1", 2, "/x:y"},
           {"http://h:65535", "h", 65535, "/"},
           {"http://甲乙:8080/丙?%20", "甲乙", 8080, "/丙?%20"},
           {"http://h//", "h", 80, "//"},
       }) {
    结局 r = 尝试应用(超::解析明文网址, {串(例子.网址)});
    ASSERT_FALSE(r.抛出) << 例子.网址 << ": " << 文本(r.值);
    EXPECT_EQ(文本(元素(r.值, 0)), 例子.主机) << 例子.网址;
    EXPECT_EQ(整数(元素(r.值, 1)), 例子.端口) << 例子.网址;
    EXPECT_EQ(文本(元素(r.值, 2)), 例子.目标) << 例子.网址;
  }
  for (const auto& [网址, 消息] : std::vector<std::pair<std::string, std::string>>{
           {"https://h/", "目前只支持以 http:// 开头的明文网址"},
           {"HTTP://h/", "目前只支持以 http:// 开头的明文网址"},
           {"", "目前只支持以 http:// 开头的明文网址"},
           {"http:///x", "网址缺少主机"},
           {"http://", "网址缺少主机"},
           {"http://h:0/", "网址端口超出范围"},
           {"http://h:65536/", "网址端口超出范围"},
           {"http://h:/", "网址端口超出范围"},
           {"http://h:-80/", "网址端口超出范围"},
           {"http://h:99999999999999999999/", "网址端口超出范围"},
       })
    EXPECT_EQ(异常文本(尝试应用(超::解析明文网址, {串(网址)})), 消息) << 网址;
}

TEST(超文本传输协议, 编制请求) {
  auto 编制 = [](const std::string& 方法, const std::string& 主机, int64_t 端口, const std::string& 目标,
                 const std::vector<标头对>& 标头们, const std::string& 正文) {
    return 尝试应用(超::编制请求, {串(方法), 串(主机), 整数值(端口), 串(目标), 标头列(标头们), 串(正文)});
  };
  结局 简单 = 编制("GET", "h", 80, "/", {}, "");
  ASSERT_FALSE(简单.抛出);
  EXPECT_EQ(文本(简单.值), "GET / HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
  结局 带标头 = 编制("POST", "h", 81, "/a?b", {{"X-A", "1"}, {"Host", "other"}}, "正文");
  ASSERT_FALSE(带标头.抛出);
  EXPECT_EQ(文本(带标头.值),
            "POST /a?b HTTP/1.1\r\nHost: h:81\r\nConnection: close\r\nContent-Length: 6\r\n"
            "X-A: 1\r\nHost: other\r\n\r\n正文");

  struct 坏例 {
    std::string 方法, 主机, 目标;
    std::vector<标头对> 标头们;
    std::string 消息;
  };
  for (const 坏例& 例子 : std::vector<坏例>{
           {"GET\n", "h", "/", {}, "请求方法和主机中不可含有换行符"},
           {"GET", "h\r", "/", {}, "请求方法和主机中不可含有换行符"},
           {"GET", "h", "/\r\nX: y", {}, "请求目标中不可含有换行符"},
           {"GET", "h", "/", {{"A", "1"}, {"B:", "2"}}, "标头名称中不可含有冒号"},
           {"GET", "h", "/", {{"A", "1\r\nEvil: 1"}}, "标头中不可含有换行符"},
           {"GET", "h", "/", {{"A\n", "1"}}, "标头中不可含有换行符"},
           {"GET", "h\n", "/\n", {{"B:", "2"}}, "请求方法和主机中不可含有换行符"},
       })
    EXPECT_EQ(异常文本(编制(例子.方法, 例子.主机, 80, 例子.目标, 例子.标头们, "")), 例子.消息) << 例子.消息;
}

TEST(超文本传输协议, 编制标头与主机标头值) {
  EXPECT_EQ(文本(应用(超::编制标头, {新元组({静态串("A"), 静态串("b c")})})), "A: b c\r\n");
  EXPECT_EQ(文本(应用(超::编制标头们, {罄值()})), "");
  EXPECT_EQ(文本(应用(超::编制标头们, {标头列({{"A", "1"}, {"B", ""}})})), "A: 1\r\nB: \r\n");
  EXPECT_EQ(异常文本(尝试应用(超::编制标头, {新元组({静态串("A:"), 静态串("1")})})), "标头名称中不可含有冒号");
  EXPECT_EQ(文本(应用(超::主机标头值, {静态串("h"), 整数值(80)})), "h");
  EXPECT_EQ(文本(应用(超::主机标头值, {静态串("h"), 整数值(8080)})), "h:8080");
}

TEST(超文本传输协议, 按字符串分隔) {
  struct 例 {
    std::string 分隔符, 文;
    std::vector<std::string> 片;
  };
  for (const 例& 例子 : std::vector<例>{
           {",", "a,,b", {"a", "", "b"}},
           {",", "", {""}},
           {",", "abc", {"abc"}},
           {"\r\n", "a\r\nb\r\n", {"a", "b", ""}},
           {"ab", "aab", {"a", ""}},
           {"aa", "aaa", {"", "a"}},
           {"，", "甲，乙", {"甲", "乙"}},
           // A stray continuation byte is a character only at the start; the
           // same byte after a lead byte belongs to that lead byte's character.
           {"\x80",
            "\x80"
            "a\x80",
            {"", "a\x80"}},
           {"\n",
            "a\n\x80"
            "b\nc",
            {"a\n\x80"
             "b",
             "c"}},
       }) {
    结局 r = 尝试应用(超::按字符串分隔, {串(例子.分隔符), 串(例子.文)});
    ASSERT_FALSE(r.抛出) << 文本(r.值);
    EXPECT_EQ(读出串列(r.值), 例子.片) << 例子.文;
  }
  EXPECT_EQ(异常文本(尝试应用(超::按字符串分隔, {静态串(""), 静态串("a")})), "分隔符不可为空");
}

TEST(超文本传输协议, 空白与换行) {
  for (const auto& [文, 结果] : std::vector<std::pair<std::string, std::string>>{
           {"   v ", "v "}, {"\tv", "\tv"}, {"", ""}, {"        ", ""}, {" \x80x", " \x80x"}, {"  a b", "a b"}})
    EXPECT_EQ(文本(应用(超::去除开头空白, {串(文)})), 结果) << 文;
  for (const auto& [文, 含] : std::vector<std::pair<std::string, bool>>{
           {"a\rb", true}, {"a\nb", true}, {"ab", false}, {"", false}, {"a\tb", false}})
    EXPECT_EQ(真(应用(超::含换行吗, {串(文)})), 含) << 文;
}

TEST(超文本传输协议, 解析响应) {
  struct 例 {
    std::string 原文;
    响应内容 结果;
  };
  for (const 例& 例子 : std::vector<例>{
           {"HTTP/1.1 200 OK\r\nA: x\r\n\r\nbody", {200, "OK", {{"A", "x"}}, "body"}},
           {"HTTP/1.0 404 Not Found\r\n\r\n", {404, "Not Found", {}, ""}},
           {"HTTP/1.1 200 \r\n\r\n", {200, "", {}, ""}},
           {"HTTP/1.1 200  two words \r\n\r\n", {200, " two words ", {}, ""}},
           {"HTTP/1.1 599 x\r\nA: 1\r\nA: 2\r\n\r\n\r\n\r\nrest", {599, "x", {{"A", "1"}, {"A", "2"}}, "\r\n\r\nrest"}},
           {"HTTP/1.1 100 c\r\nX-A:   v \r\nX-B:\tt\r\nX-C:v\r\n Y : z\r\nX-E:\r\nX-F: a: b\r\n\r\n",
            {100, "c", {{"X-A", "v "}, {"X-B", "\tt"}, {"X-C", "v"}, {" Y ", "z"}, {"X-E", ""}, {"X-F", "a: b"}}, ""}},
           {"HTTP/1.1 200 OK\r\n\r\n体\0二"s, {200, "OK", {}, "体\0二"s}},
           // A binary body may begin with a continuation byte.
           {"HTTP/1.1 200 OK\r\n\r\n\x89PNG\r\n", {200, "OK", {}, "\x89PNG\r\n"}},
           {"HTTP/1.1 200 OK\r\nA: 1\r\n\r\n\xbf\r\n\r\n", {200, "OK", {{"A", "1"}}, "\xbf\r\n\r\n"}},
       }) {
    结局 r = 尝试应用(超::解析响应, {串(例子.原文)});
    ASSERT_FALSE(r.抛出) << 例子.原文 << ": " << 文本(r.值);
    响应内容 得 = 读出响应(r.值);
    EXPECT_EQ(得.状态码, 例子.结果.状态码) << 例子.原文;
    EXPECT_EQ(得.原因, 例子.结果.原因) << 例子.原文;
    EXPECT_EQ(得.标头们, 例子.结果.标头们) << 例子.原文;
    EXPECT_EQ(得.正文, 例子.结果.正文) << 例子.原文;
  }
  for (const auto& [原文, 消息] : std::vector<std::pair<std::string, std::string>>{
           {"HTTP/1.1 204\r\n\r\n", "响应状态行缺少原因短语"},
           {"ICY 200 OK\r\n\r\n", "响应状态行缺少协议版本"},
           {"\r\n\r\n", "响应状态行缺少协议版本"},
           {"HTTP/1.1\r\n\r\n", "响应状态行缺少状态码"},
           {"HTTP/1.1 600 X\r\n\r\n", "响应状态码超出范围"},
           {"HTTP/1.1 99 X\r\n\r\n", "响应状态码超出范围"},
           {"HTTP/1.1 OK 200\r\n\r\n", "响应状态码超出范围"},
           {"HTTP/1.1 200 OK\r\nA: 1\r\nbad\r\n\r\n", "无效响应标头：bad"},
           {"HTTP/1.1 200 OK\r\nA: 1\r\n", "响应中没有标头结束标记"},
           {"HTTP/1.1 200 OK\n\nbody", "响应中没有标头结束标记"},
           {"", "响应中没有标头结束标记"},
       })
    EXPECT_EQ(异常文本(尝试应用(超::解析响应, {串(原文)})), 消息) << 原文;
}

TEST(超文本传输协议, 确认有事件与中止为) {
  EXPECT_EQ(种类(应用(超::确认有事件, {新构造器(传输::操作成功序号, 整数值(1))})), 空值类);
  // Each wait result is made just before its call: a call may collect and
  // move what an earlier one made.
  const struct {
    uint64_t 序号;
    int64_t 值;
    std::string 消息;
  } 例[] = {
      {传输::操作成功序号, 0, "网络操作超时"},
      {传输::暂需等待序号, 0, "等待事件时意外要求再次等待"},
      {传输::连接已关闭序号, 0, "等待事件时连接已经关闭"},
      {传输::操作失败序号, -EBADF, std::string("等待网络事件失败：") + strerror(EBADF)},
  };
  for (const auto& 一例 : 例) {
    锦码值 等待结果 =
        一例.序号 == 传输::连接已关闭序号 ? 无字段构造器(一例.序号) : 新构造器(一例.序号, 整数值(一例.值));
    EXPECT_EQ(异常文本(尝试应用(超::确认有事件, {等待结果})), 一例.消息);
  }
  EXPECT_EQ(异常文本(尝试应用(超::中止为, {静态串("停")})), "停");
}

// 读取完整 on one end of a socket pair whose other end has written 已写 and,
// with 关闭, closed.
结局 读完整于(const std::string& 已写, bool 关闭, int64_t 时限毫秒) {
  int 端[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, 端) != 0) ADD_FAILURE() << strerror(errno);
  描述符守卫 读端(端[0]), 写端(端[1]);
  for (int 号 : 端)
    if (!设执行时关闭(号) || !添加描述符标志(号, F_GETFL, F_SETFL, O_NONBLOCK)) ADD_FAILURE() << strerror(errno);
  if (send(写端.号, 已写.data(), 已写.size(), 0) != static_cast<ssize_t>(已写.size())) ADD_FAILURE() << "short send";
  if (关闭) shutdown(写端.号, SHUT_WR);
  return 尝试应用(超::读取完整, {整数值(读端.号), 整数值(时限毫秒)});
}

// The whole text until the peer closes, empty lines and all, or the message
// of the step that fails.
TEST(超文本传输协议, 读取完整) {
  结局 全文 = 读完整于("HTTP/1.1 200 OK\r\n\r\nbody\r\n\r\n", true, 1000);
  ASSERT_FALSE(全文.抛出) << 文本(全文.值);
  EXPECT_EQ(文本(全文.值), "HTTP/1.1 200 OK\r\n\r\nbody\r\n\r\n");
  EXPECT_EQ(异常文本(读完整于("", false, 20)), "网络操作超时");
  EXPECT_EQ(异常文本(读完整于("", false, -2)), std::string("等待网络事件失败：") + strerror(EINVAL));
  EXPECT_EQ(异常文本(尝试应用(超::读取完整, {整数值(-1), 整数值(1000)})), std::string("读取失败：") + strerror(EINVAL));
}

// ---------------------------------------------------------------------------
// Against a real server
// ---------------------------------------------------------------------------
TEST(超文本传输协议, 向蟒蛇服务器获取与提交) {
  蟒蛇服务器 服务器;
  ASSERT_GT(服务器.端口(), 0);
  std::string 主机 = "127.0.0.1:" + std::to_string(服务器.端口());

  响应内容 取得 = 成功响应(尝试应用(超::获取, {串(本地网址(服务器.端口(), "/问候?x=1&y"))}));
  EXPECT_EQ(取得.状态码, 200);
  EXPECT_EQ(取得.原因, "OK");
  EXPECT_EQ(取得.正文, "你好，/问候?x=1&y");
  EXPECT_NE(std::find(取得.标头们.begin(), 取得.标头们.end(), 标头对{"X-Received-Host", 主机}), 取得.标头们.end());
  EXPECT_NE(
      std::find(取得.标头们.begin(), 取得.标头们.end(), 标头对{"Content-Length", std::to_string(取得.正文.size())}),
      取得.标头们.end());

  响应内容 提交得 = 成功响应(尝试应用(超::提交, {串(本地网址(服务器.端口(), "/表单")), 静态串("名字=锦码")}));
  EXPECT_EQ(提交得.状态码, 201);
  EXPECT_EQ(提交得.原因, "Created");
  EXPECT_EQ(提交得.正文, "名字=锦码");

  // Larger than any socket buffer: the write waits for room many times.
  std::string 大正文(8 << 20, 'x');
  for (size_t i = 0; i < 大正文.size(); i += 4096) 大正文[i] = static_cast<char>('a' + i / 4096 % 26);
  响应内容 大回声 = 成功响应(请求("POST", 本地网址(服务器.端口()), 大正文, 5000, {{"X-A", "1"}}));
  EXPECT_EQ(大回声.状态码, 201);
  EXPECT_TRUE(大回声.正文 == 大正文) << "echoed " << 大回声.正文.size() << " bytes";
}

// ---------------------------------------------------------------------------
// Against servers that misbehave
// ---------------------------------------------------------------------------
TEST(超文本传输协议, 请求按原样发出) {
  单次服务器 服务器("HTTP/1.1 200 OK\r\n\r\n");
  成功响应(尝试应用(超::获取, {串(服务器.网址("/p?q=1#f"))}));
  EXPECT_EQ(服务器.收到的请求(), "GET /p?q=1#f HTTP/1.1\r\nHost: " + 服务器.网址("").substr(7) +
                                     "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
}

TEST(超文本传输协议, 不应答的服务器到时限即超时) {
  单次服务器 服务器("", 单次服务器::沉默);
  EXPECT_EQ(异常文本(请求("GET", 服务器.网址(), "", 100)), "网络操作超时");
}

// Each wait has the whole limit: the answer, one byte every 30 ms, takes
// several times the 120 ms limit and still arrives.
TEST(超文本传输协议, 间隔短于时限的慢速服务器不超时) {
  单次服务器 服务器("HTTP/1.1 200 OK\r\n\r\n0123456789", 单次服务器::应答, 30);
  auto 开始 = std::chrono::steady_clock::now();
  响应内容 响应值 = 成功响应(请求("GET", 服务器.网址(), "", 120));
  EXPECT_GT(std::chrono::steady_clock::now() - 开始, std::chrono::milliseconds(360));
  EXPECT_EQ(响应值.正文, "0123456789");
}

TEST(超文本传输协议, 标头结束前关闭的服务器) {
  单次服务器 服务器("HTTP/1.1 200 OK\r\nA: b\r\n");
  EXPECT_EQ(异常文本(尝试应用(超::获取, {串(服务器.网址())})), "响应中没有标头结束标记");
}

TEST(超文本传输协议, 状态行缺少原因短语与标头间距古怪) {
  单次服务器 无原因("HTTP/1.1 204\r\n\r\n");
  EXPECT_EQ(异常文本(尝试应用(超::获取, {串(无原因.网址())})), "响应状态行缺少原因短语");
  单次服务器 古怪("HTTP/1.1 200 OK\r\nX-A:   v \r\nX-B:\tt\r\nX-C:v\r\n Y : z\r\n\r\nb");
  响应内容 响应值 = 成功响应(尝试应用(超::获取, {串(古怪.网址())}));
  EXPECT_EQ(响应值.标头们, (std::vector<标头对>{{"X-A", "v "}, {"X-B", "\tt"}, {"X-C", "v"}, {" Y ", "z"}}));
  EXPECT_EQ(响应值.正文, "b");
}

TEST(超文本传输协议, 六十四兆字节的正文完整到达) {
  std::string 正文(64u << 20, '\0');
  for (size_t i = 0; i < 正文.size(); ++i) 正文[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
  单次服务器 服务器("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(正文.size()) + "\r\n\r\n" + 正文);
  结局 r = 尝试应用(超::获取, {串(服务器.网址())});
  ASSERT_FALSE(r.抛出) << 文本(r.值);
  EXPECT_EQ(串长(元素(r.值, 3)), 正文.size());
  EXPECT_TRUE(std::string_view(串字节(元素(r.值, 3)), 串长(元素(r.值, 3))) == 正文);
}

// A body that arrives shorter than a valid Content-Length is an exception
// naming both lengths, raised once the connection is closed.
TEST(超文本传输协议, 短于内容长度的正文引发异常) {
  for (const auto& [应答, 消息] : std::vector<std::pair<std::string, std::string>>{
           {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789",
            "响应正文不完整：Content-Length 为 1000 字节，只收到 10 字节"},
           {"HTTP/1.1 200 OK\r\ncontent-LENGTH:\t 0011 \r\n\r\n0123456789",
            "响应正文不完整：Content-Length 为 11 字节，只收到 10 字节"},
           {"HTTP/1.1 404 Not Found\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n",
            "响应正文不完整：Content-Length 为 5 字节，只收到 0 字节"},
           {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nx",
            "响应正文不完整：Content-Length 为 99999999999999999999999 字节，只收到 1 字节"},
       }) {
    单次服务器 服务器(应答);
    int 之前 = 打开的描述符数();
    EXPECT_EQ(异常文本(尝试应用(超::获取, {串(服务器.网址())})), 消息) << 应答;
    EXPECT_EQ(打开的描述符数(), 之前) << 应答;
  }
}

// What HTTP/1.1 frames without a body, a body at least as long as announced,
// and a Content-Length that is not one decimal number are taken as they came.
TEST(超文本传输协议, 无正文的应答与无效内容长度不核对) {
  struct 例 {
    std::string 方法, 应答, 正文;
  };
  for (const 例& 例子 : std::vector<例>{
           {"HEAD", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", ""},
           {"GET", "HTTP/1.1 204 No Content\r\nContent-Length: 1000\r\n\r\n", ""},
           {"GET", "HTTP/1.1 304 Not Modified\r\nContent-Length: 1000\r\n\r\n", ""},
           {"GET", "HTTP/1.1 100 Continue\r\nContent-Length: 1000\r\n\r\nab", "ab"},
           {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nabc", "abc"},
           {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 0003\r\n\r\nabc", "abc"},
           {"GET", "HTTP/1.1 200 OK\r\n\r\nabc", "abc"},
           {"GET", "HTTP/1.1 200 OK\r\nContent-Length: many\r\n\r\nabc", "abc"},
           {"GET", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", ""},
           {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 10, 10\r\n\r\nabc", "abc"},
           {"GET", "HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\nabc", "abc"},
           {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nContent-Length: 11\r\n\r\nabc", "abc"},
           {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "0\r\n\r\n"},
       }) {
    单次服务器 服务器(例子.应答);
    EXPECT_EQ(成功响应(请求(例子.方法, 服务器.网址(), "", 5000)).正文, 例子.正文) << 例子.应答;
  }
}

// The process's peak resident memory so far, in KiB (macOS counts it in
// bytes, Linux in KiB).
long 峰值常驻千字节() {
  rusage 用量;
  getrusage(RUSAGE_SELF, &用量);
  return 锦码_系统为MacOS ? 用量.ru_maxrss / 1024 : 用量.ru_maxrss;
}

// A body that never ends fills the heap up to its maximum: the request
// fails with an exception the program catches, naming the limit and the
// setting that raises it, the connection is closed, the room read into is
// zero again and the memory stays within the heap's maximum.
TEST(超文本传输协议, 无尽的正文在最大堆处引发异常) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("QL_GC_INITIAL_HEAP_SIZE_MB", "16", 1);
  setenv("QL_GC_MAX_HEAP_SIZE_MB", "64", 1);
  auto 检查 = [] {
    alarm(120);
    单次服务器 服务器("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", 单次服务器::无尽);
    int 之前 = 打开的描述符数();
    long 之前峰值 = 峰值常驻千字节();
    std::string 消息 = 异常文本(尝试应用(超::获取, {串(服务器.网址())}));
    服务器.结束();
    long 增长 = 峰值常驻千字节() - 之前峰值;
    fprintf(stderr, "%s\n%s %s %s\n", 消息.c_str(), 打开的描述符数() == 之前 ? "描述符已关闭" : "描述符未关闭",
            分配指针之上全为零() ? "为零" : "不为零", 增长 < (96 << 10) ? "内存有界" : "内存过多");
    exit(0);
  };
  EXPECT_EXIT(检查(), testing::ExitedWithCode(0),
              "\n响应过大，主堆放不下：主堆已达最大堆大小 64\\.00 MB；设置 QL_GC_MAX_HEAP_SIZE_MB 可以调高\n"
              "描述符已关闭 为零 内存有界\n$");
  unsetenv("QL_GC_INITIAL_HEAP_SIZE_MB");
  unsetenv("QL_GC_MAX_HEAP_SIZE_MB");
}

// The longest body a response kept across a collection at a maximum heap
// of 最大兆 MiB may have, the collector asking that 1/32 of the block stay
// free below its threshold (90 % of the block) afterwards. Only the body's
// string counts here; the rest of what the program holds comes on top.
uint64_t 最大堆留得下的正文字节(uint64_t 最大兆) {
  uint64_t 槽数 = 最大兆 << 16;
  uint64_t 存活上限 = static_cast<uint64_t>(static_cast<double>(槽数) * 90 / 100) - 槽数 / 32;
  return (存活上限 - 1) * 16 - 1;
}

// A GET of a body of n bytes: "引发：" and the exception's text, or, when
// the response comes back, "返回" once the program has kept it across two
// collections, dropped it and collected again ("长度不对" when the body came
// short). Run in a fresh process, with 测试根(0) registered.
std::string 获取并照常回收(uint64_t n) {
  单次服务器 服务器("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(n) + "\r\n\r\n", 单次服务器::无尽, 0, n);
  结局 r = 尝试应用(超::获取, {串(服务器.网址())});
  if (r.抛出) return "引发：" + 文本(r.值);
  测试根(0) = r.值;
  锦码_强制垃圾回收();
  锦码_强制垃圾回收();
  bool 完整 = 串长(元素(测试根(0), 3)) == n;
  测试根(0) = 空值();
  锦码_强制垃圾回收();
  return 完整 ? "返回" : "长度不对";
}

// Bodies from below that bound up to the maximum heap itself: each is either
// returned, and the program keeps it across two collections, drops it and
// collects again, or the request raises the exception that names the limit;
// none ends the run. A body 1 MiB below the bound is returned, one past it is
// caught.
void 检查近最大堆的正文(uint64_t 最大兆, const char* 初始兆, std::vector<uint64_t> 兆数们) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("QL_GC_INITIAL_HEAP_SIZE_MB", 初始兆, 1);
  setenv("QL_GC_MAX_HEAP_SIZE_MB", std::to_string(最大兆).c_str(), 1);
  const uint64_t 兆 = 1 << 20, 界限 = 最大堆留得下的正文字节(最大兆);
  std::vector<uint64_t> 大小们 = {界限 - 兆, 界限 + 1};
  for (uint64_t n : 兆数们) 大小们.push_back(n * 兆);
  const std::string 消息 = "响应过大，主堆放不下：主堆已达最大堆大小 " + std::to_string(最大兆) +
                           "\\.00 MB；设置 QL_GC_MAX_HEAP_SIZE_MB 可以调高";
  std::string 期望;
  for (uint64_t n : 大小们)
    期望 += std::to_string(n) + (n < 界限   ? " 返回\n"
                                 : n > 界限 ? " 引发：" + 消息 + "\n"
                                            : " (返回|引发：" + 消息 + ")\n");
  auto 检查 = [&] {
    alarm(120);
    测试根(0);
    for (uint64_t n : 大小们)
      fprintf(stderr, "%llu %s\n", static_cast<unsigned long long>(n), 获取并照常回收(n).c_str());
    exit(0);
  };
  EXPECT_EXIT(检查(), testing::ExitedWithCode(0), "MB\n" + 期望 + "$");
  unsetenv("QL_GC_INITIAL_HEAP_SIZE_MB");
  unsetenv("QL_GC_MAX_HEAP_SIZE_MB");
}

TEST(超文本传输协议, 近六十四兆最大堆的正文或返回或引发异常) {
  检查近最大堆的正文(64, "16", {48, 50, 52, 54, 55, 56, 57, 58, 60, 62, 63, 64});
}

TEST(超文本传输协议, 近五百一十二兆最大堆的正文或返回或引发异常) {
  检查近最大堆的正文(512, "256", {480, 510, 511, 512});
}

// Under an address-space limit of 1 GiB, bodies of 300 and 360 MiB are
// returned, and the program keeps each across collections and collects
// again once it has dropped it: the block grows within the share of address
// space start-up found for it.
TEST(超文本传输协议, 地址空间受限时大正文返回且程序照常回收) {
  if (const char* 原因 = 地址空间受限无从测试的原因()) GTEST_SKIP() << 原因;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("QL_TEST_ADDRESS_SPACE_MB", "1024", 1);
  auto 检查 = [] {
    alarm(120);
    测试根(0);
    for (uint64_t 兆 : {300, 360})
      fprintf(stderr, "%llu %s\n", static_cast<unsigned long long>(兆), 获取并照常回收(兆 << 20).c_str());
    exit(0);
  };
  EXPECT_EXIT(检查(), testing::ExitedWithCode(0), "^300 返回\n360 返回\n$");
  unsetenv("QL_TEST_ADDRESS_SPACE_MB");
}

// Under the default maximum heap the same body passes the string limit
// first: the exception names the limit. The body is read whole up to it, so
// the test needs 4 GiB of memory to itself.
TEST(超文本传输协议, 无尽的正文在字符串长度上限处引发异常) {
#ifdef _SC_AVPHYS_PAGES
  constexpr uint64_t 所需字节 = UINT64_C(6) << 30;
  if (static_cast<uint64_t>(sysconf(_SC_AVPHYS_PAGES)) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) < 所需字节)
    GTEST_SKIP() << "needs 6 GiB of free memory";
#else
  GTEST_SKIP() << "needs 6 GiB of free memory, which only sysconf(_SC_AVPHYS_PAGES) tells, and this system lacks it";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto 检查 = [] {
    alarm(300);
    单次服务器 服务器("HTTP/1.1 200 OK\r\n\r\n", 单次服务器::无尽);
    int 之前 = 打开的描述符数();
    std::string 消息 = 异常文本(尝试应用(超::获取, {串(服务器.网址())}));
    服务器.结束();
    fprintf(stderr, "%s\n%s %s\n", 消息.c_str(), 打开的描述符数() == 之前 ? "描述符已关闭" : "描述符未关闭",
            分配指针之上全为零() ? "为零" : "不为零");
    exit(0);
  };
  EXPECT_EXIT(检查(), testing::ExitedWithCode(0),
              "^响应过大，超过字节串长度上限 4294967294 字节\n描述符已关闭 为零\n$");
}

TEST(超文本传输协议, 写入途中对端关闭) {
  单次服务器 服务器("", 单次服务器::即关);
  int 之前 = 打开的描述符数();
  std::string 消息 = 异常文本(请求("POST", 服务器.网址(), std::string(16 << 20, 'x'), 5000));
  EXPECT_EQ(消息.rfind("写入失败：", 0), 0u) << 消息;
  服务器.结束();
  EXPECT_EQ(打开的描述符数(), 之前);
}

// Every way a request can fail after the socket exists closes it: the
// connection that never completes, the answer that never comes, the refusal.
TEST(超文本传输协议, 一百个失败的请求不留下描述符) {
  描述符守卫 不接受(监听本地(128));
  描述符守卫 已满(监听本地(0));
  描述符守卫 占位(两步连接(本地端口(已满.号)));
  int64_t 空端口;
  {
    描述符守卫 监听端(监听本地());
    空端口 = 本地端口(监听端.号);
  }
  int 之前 = 打开的描述符数();
  for (int i = 0; i < 100; ++i) {
    int64_t 端口 = i % 5 == 4 ? 空端口 : i % 2 ? 本地端口(不接受.号) : 本地端口(已满.号);
    std::string 消息 = 异常文本(请求("GET", 本地网址(端口), "", 20));
    if (端口 == 空端口)
      EXPECT_NE(消息.find(strerror(ECONNREFUSED)), std::string::npos) << 消息;
    else
      EXPECT_EQ(消息, "网络操作超时");
  }
  EXPECT_EQ(打开的描述符数(), 之前);
}

// The connection that never completes times out in 建立连接 itself.
TEST(超文本传输协议, 建立连接到时限即超时并关闭) {
  描述符守卫 已满(监听本地(0));
  描述符守卫 占位(两步连接(本地端口(已满.号)));
  int 之前 = 打开的描述符数();
  EXPECT_EQ(异常文本(尝试应用(超::建立连接, {静态串("127.0.0.1"), 整数值(本地端口(已满.号)), 整数值(20)})),
            "网络操作超时");
  EXPECT_EQ(打开的描述符数(), 之前);
}

}  // namespace
