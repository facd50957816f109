// A GET of a 64 MiB body from a server on 127.0.0.1, through 获取 and through
// curl writing the same URL to /dev/null, several rounds each in one run.
// Prints each round, the best of each, the throughput and the ratio. curl's
// time is given twice: the whole process, as a caller would wait for it, and
// the transfer alone, as curl reports it (%{time_total}).
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "基准公用.h"
#include "标准库/网络/超文本传输协议.h"

extern char** environ;

static constexpr size_t 正文字节数 = 64u << 20;
static constexpr int 轮数 = 5;

// Keeps a descriptor out of the curl processes. Set after creation, as
// every system allows, it loses nothing: each curl is started only after
// the previous one has ended, and connects only once started.
static int 不被继承(int 端) {
  if (端 >= 0) fcntl(端, F_SETFD, FD_CLOEXEC);
  return 端;
}

// Answers every connection with the same response until stopped: it reads
// the request up to its empty line, sends everything and closes.
class 固定应答服务器 {
 public:
  explicit 固定应答服务器(std::string 应答) : 应答_(std::move(应答)) {
    sockaddr_in 地址{};
    地址.sin_family = AF_INET;
    地址.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t 长 = sizeof 地址;
    监听端_ = 不被继承(socket(AF_INET, SOCK_STREAM, 0));
    if (bind(监听端_, reinterpret_cast<sockaddr*>(&地址), 长) != 0 || listen(监听端_, 16) != 0 ||
        getsockname(监听端_, reinterpret_cast<sockaddr*>(&地址), &长) != 0) {
      perror("server");
      exit(1);
    }
    端口_ = ntohs(地址.sin_port);
    线程_ = std::thread([this] { 服务(); });
  }
  ~固定应答服务器() {
    停止_ = true;
    线程_.join();
    close(监听端_);
  }
  std::string 网址() const { return "http://127.0.0.1:" + std::to_string(端口_) + "/大"; }

 private:
  void 服务() {
    while (!停止_) {
      pollfd 项{监听端_, POLLIN, 0};
      if (poll(&项, 1, 100) <= 0) continue;
      int 客户 = 不被继承(accept(监听端_, nullptr, nullptr));
      if (客户 < 0) continue;
      if (读请求(客户)) 发送(客户);
      close(客户);
    }
  }
  static bool 读请求(int 客户) {
    std::string 请求;
    char 块[4096];
    while (请求.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = recv(客户, 块, sizeof 块, 0);
      if (n <= 0) return false;
      请求.append(块, static_cast<size_t>(n));
    }
    return true;
  }
  // A client gone early gives EPIPE: the runtime ignores SIGPIPE.
  void 发送(int 客户) {
    for (size_t 已发 = 0; 已发 < 应答_.size();) {
      ssize_t n = send(客户, 应答_.data() + 已发, 应答_.size() - 已发, 0);
      if (n <= 0) return;
      已发 += static_cast<size_t>(n);
    }
  }

  std::string 应答_;
  int 监听端_ = -1;
  int 端口_ = 0;
  std::atomic<bool> 停止_{false};
  std::thread 线程_;
};

static void 获取一次(const std::string& 网址) {
  锦码值 响应值 = 锦码_调用闭包(标准库::网络::超文本传输协议::获取, {新堆串(网址.data(), 网址.size())});
  if (串长(元素(响应值, 3)) != 正文字节数) {
    fprintf(stderr, "获取 gave %llu bytes\n", static_cast<unsigned long long>(串长(元素(响应值, 3))));
    exit(1);
  }
}

// One curl run: its whole time is measured outside; what it reports of the
// transfer alone is returned.
static double 运行curl(const std::string& 网址) {
  int 管道[2];
  if (pipe(管道) != 0) exit(1);
  不被继承(管道[0]);
  不被继承(管道[1]);
  posix_spawn_file_actions_t 动作;
  posix_spawn_file_actions_init(&动作);
  posix_spawn_file_actions_adddup2(&动作, 管道[1], 1);
  std::string 网址副本 = 网址;
  char* 实参[] = {const_cast<char*>("curl"), const_cast<char*>("-s"),
                  const_cast<char*>("-o"),   const_cast<char*>("/dev/null"),
                  const_cast<char*>("-w"),   const_cast<char*>("%{time_total}"),
                  网址副本.data(),           nullptr};
  pid_t 进程;
  if (posix_spawnp(&进程, "curl", &动作, nullptr, 实参, environ) != 0) {
    fprintf(stderr, "cannot run curl\n");
    exit(1);
  }
  posix_spawn_file_actions_destroy(&动作);
  close(管道[1]);
  char 输出[64] = {};
  ssize_t n = read(管道[0], 输出, sizeof 输出 - 1);
  close(管道[0]);
  int 状态;
  waitpid(进程, &状态, 0);
  if (n <= 0 || !WIFEXITED(状态) || WEXITSTATUS(状态) != 0) {
    fprintf(stderr, "curl failed\n");
    exit(1);
  }
  return atof(输出);
}

int main(int argc, char** argv) {
  启动基准运行时(argc, argv);
  std::string 正文(正文字节数, 'x');
  for (size_t i = 0; i < 正文.size(); ++i) 正文[i] = static_cast<char>('a' + i % 26);
  固定应答服务器 服务器("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(正文字节数) + "\r\n\r\n" + 正文);
  std::string 网址 = 服务器.网址();

  double 最佳获取 = 1e30, 最佳curl = 1e30, 最佳curl传输 = 1e30;
  printf("GET of a %zu MiB body from 127.0.0.1, %d rounds\n", 正文字节数 >> 20, 轮数);
  for (int 轮 = 1; 轮 <= 轮数; ++轮) {
    double 获取用时 = 用时([&] { 获取一次(网址); });
    锦码_强制垃圾回收();  // untimed: each round starts from a heap without the last response
    double curl传输 = 0;
    double curl用时 = 用时([&] { curl传输 = 运行curl(网址); });
    printf("round %d: 获取 %.3f s   curl %.3f s (transfer %.3f s)\n", 轮, 获取用时, curl用时, curl传输);
    最佳获取 = std::min(最佳获取, 获取用时);
    最佳curl = std::min(最佳curl, curl用时);
    最佳curl传输 = std::min(最佳curl传输, curl传输);
  }
  double 兆 = static_cast<double>(正文字节数 >> 20);
  printf("best: 获取 %.3f s (%.0f MiB/s)   curl %.3f s (%.0f MiB/s), transfer %.3f s (%.0f MiB/s)\n", 最佳获取,
         兆 / 最佳获取, 最佳curl, 兆 / 最佳curl, 最佳curl传输, 兆 / 最佳curl传输);
  printf("ratio 获取 / curl: %.2f (whole process), %.2f (transfer)\n", 最佳获取 / 最佳curl, 最佳获取 / 最佳curl传输);
  return 0;
}
