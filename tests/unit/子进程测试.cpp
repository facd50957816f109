#include <errno.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "测试环境.h"
#include "模拟器探测.h"
#include "系统辅助.h"
#include "标准库/操作系统/子进程.h"
#include "标准库/语言核心/异常.h"
#include "运行时支持库/服务/子进程.h"

namespace 子进程 = 标准库::操作系统::子进程;
namespace 异常 = 标准库::语言核心::异常;

static 锦码值 串列(const std::vector<std::string>& 元素们) {
  std::vector<锦码值> 值们;
  for (const auto& s : 元素们) 值们.push_back(串(s));
  return 锦码_值转列(值们.data(), 值们.size());
}

static 锦码值 壳命令() { return 静态串("/bin/sh"); }
static 锦码值 壳参数(const std::string& 脚本) { return 串列({"-c", 脚本}); }

struct 输出 {
  bool 成功;
  std::string 标准输出, 标准错误;
};

static 输出 读出三元组(锦码值 r) { return {真(元素(r, 0)), 文本(元素(r, 1)), 文本(元素(r, 2))}; }

static 输出 壳获取输出(const std::string& 脚本) { return 读出三元组(应用(子进程::获取输出, {壳命令(), 壳参数(脚本)})); }

static const std::string 缺失程序 = "无此程序甲";
static const std::string 缺失说明 = std::string("派生子进程失败： ") + 缺失程序 + ": " + strerror(ENOENT) + "\n";
// Why a test of a spawn error skips under emulation.
static constexpr char 派生错误不可见[] =
    "user-mode emulation: a spawn error never reaches the parent, whose child exits with 127 instead";

TEST(子进程, 获取输出) {
  const struct {
    std::string 命令;
    std::vector<std::string> 参数;
    输出 期望;
  } 例[] = {
      {"/bin/sh", {"-c", "printf out; printf err >&2"}, {true, "out", "err"}},
      {"/bin/sh", {"-c", "printf x; printf y >&2; exit 3"}, {false, "x", "y"}},
      {"/bin/sh", {"-c", "printf x; kill -9 $$"}, {false, "x", ""}},
      {"/bin/sh", {"-c", "printf 'a\\0b\\n'"}, {true, std::string("a\0b\n", 4), ""}},
      // Standard input is /dev/null: end of file at once.
      {"/bin/sh", {"-c", "cat; echo 完"}, {true, "完\n", ""}},
      // The command is argument 0 and is looked up along PATH.
      {"sh", {"-c", "echo $0"}, {true, "sh\n", ""}},
      {"echo", {}, {true, "\n", ""}},
      // A zero byte ends its argument; it never changes the program run.
      {"/bin/sh", {"-c", "printf '%s|' \"$@\"", "sh", std::string("ab\0cd", 5), "e"}, {true, "ab|e|", ""}},
      {std::string("echo\0false", 10), {"hi"}, {true, "hi\n", ""}},
  };
  for (const auto& e : 例) {
    SCOPED_TRACE(e.参数.empty() ? e.命令 : e.参数.back());
    输出 r = 读出三元组(应用(子进程::获取输出, {串(e.命令), 串列(e.参数)}));
    EXPECT_EQ(r.成功, e.期望.成功);
    EXPECT_EQ(r.标准输出, e.期望.标准输出);
    EXPECT_EQ(r.标准错误, e.期望.标准错误);
  }
}

// A process started without some of its standard descriptors gets pipes
// numbered 0, 1 or 2; the child's streams must still be /dev/null and the two
// pipes. The verdict is the exit status, since standard error may be closed.
TEST(子进程, 获取输出在标准描述符关闭时仍接好子进程的标准流) {
  const std::vector<int> 例[] = {{0}, {1}, {2}, {0, 1}, {1, 2}, {0, 2}, {0, 1, 2}};
  for (const auto& 关闭 : 例) {
    auto 运行 = [&] {
      for (int 端 : 关闭) close(端);
      输出 r = 壳获取输出("cat; printf 完; printf 错 >&2");
      exit(r.成功 && r.标准输出 == "完" && r.标准错误 == "错" ? 0 : 1);
    };
    EXPECT_EXIT(运行(), testing::ExitedWithCode(0), "") << "关闭 " << testing::PrintToString(关闭);
  }
}

// Each stream arrives whole and in order while the child writes both.
TEST(子进程, 获取输出同时读两路大量输出) {
  const int 行数 = 150000;
  输出 r = 壳获取输出("awk 'BEGIN { for (i = 0; i < " + std::to_string(行数) +
                      "; i++) { print \"o\" i; print \"e\" i > \"/dev/stderr\" } }'");
  std::string 期望输出, 期望错误;
  for (int i = 0; i < 行数; ++i) {
    期望输出.append("o").append(std::to_string(i)).append("\n");
    期望错误.append("e").append(std::to_string(i)).append("\n");
  }
  EXPECT_TRUE(r.成功);
  EXPECT_GT(期望输出.size(), 1u << 20);
  EXPECT_TRUE(r.标准输出 == 期望输出);
  EXPECT_TRUE(r.标准错误 == 期望错误);
}

TEST(子进程, 获取输出找不到程序时中止) {
  if (模拟器探测::派生错误不报告()) GTEST_SKIP() << 派生错误不可见;
  EXPECT_EXIT(应用(子进程::获取输出, {串(缺失程序), 串列({})}), testing::ExitedWithCode(1),
              "^" + 缺失说明 + "派生子进程失败\n");
}

// The vector's size is checked before anything is read from the array, so
// a bare count stands in for a huge argument list.
TEST(子进程, 参数向量过大时中止) {
  struct 一例 {
    uint64_t 个数;
    const char* 期望;
    bool 要分配失败;
  };
  const 一例 例[] = {
      {(UINT64_C(1) << 61) - 2, "^子进程参数过多\n", false},
      {(UINT64_C(1) << 61) - 3, "^无法分配子进程参数数组\n", true},
  };
  for (auto [个数, 期望, 要分配失败] : 例) {
    if (要分配失败 && 有地址检查器) continue;
    auto 运行 = [个数 = 个数] {
      锦码值 形式 = 锦码_新数组形式(0);
      元素(形式, 1) = 整数值(static_cast<int64_t>(个数));
      锦码_同步运行子进程(壳命令(), 形式);
    };
    EXPECT_EXIT(运行(), testing::ExitedWithCode(1), 期望);
  }
}

// The silent and exit-code runs of one command, and what each reports.
struct 运行例 {
  std::string 命令, 脚本;
  bool 运行;
  int64_t 传递输出, 继承标准流;
  std::string 说明;
};

static void 检查三种运行(const 运行例& e) {
  testing::internal::CaptureStderr();
  锦码值 运行 = 应用(子进程::运行, {串(e.命令), 壳参数(e.脚本)});
  锦码值 传递 = 应用(子进程::运行并传递输出, {串(e.命令), 壳参数(e.脚本)});
  锦码值 继承 = 应用(子进程::运行并继承标准流, {串(e.命令), 壳参数(e.脚本)});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), e.说明 + e.说明 + e.说明) << e.脚本;
  EXPECT_EQ(种类(运行), 爻类);
  EXPECT_EQ(真(运行), e.运行) << e.脚本;
  EXPECT_EQ(整数(传递), e.传递输出) << e.脚本;
  EXPECT_EQ(整数(继承), e.继承标准流) << e.脚本;
}

// The silent and exit-code runs, and where each sends the child's streams.
TEST(子进程, 运行与退出码) {
  const 运行例 例[] = {
      {"/bin/sh", "exit 0", true, 0, 0, ""},
      {"/bin/sh", "exit 3", false, 3, 3, ""},
      {"/bin/sh", "kill -9 $$", false, 137, 137, ""},
      {"/bin/sh", "kill -15 $$", false, 143, 143, ""},
  };
  for (const auto& e : 例) 检查三种运行(e);
}

TEST(子进程, 运行找不到程序时各自报告) {
  if (模拟器探测::派生错误不报告()) GTEST_SKIP() << 派生错误不可见;
  检查三种运行({缺失程序, "", false, ENOENT, 127, 缺失说明});
}

TEST(子进程, 标准流去向) {
  const std::string 脚本 = "read x; printf \"读$?\"; printf 错 >&2";
  const struct {
    锦码值* 函数;
    std::string 标准输出, 标准错误;
  } 例[] = {
      {&子进程::运行, "", ""},
      // Standard input is /dev/null, so the read fails at once.
      {&子进程::运行并传递输出, "读1", "错"},
  };
  for (const auto& e : 例) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    应用(*e.函数, {壳命令(), 壳参数(脚本)});
    std::string 错误 = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), e.标准输出);
    EXPECT_EQ(错误, e.标准错误);
  }
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  应用(子进程::运行并继承标准流, {壳命令(), 壳参数("printf 出; printf 错 >&2")});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "错");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "出");
}

// With SIGCHLD ignored the platform reaps the child itself and the wait
// fails with ECHILD.
class 子进程等待失败 : public testing::Test {
 protected:
  void SetUp() override { 原处理 = signal(SIGCHLD, SIG_IGN); }
  void TearDown() override { signal(SIGCHLD, 原处理); }
  void (*原处理)(int) = SIG_DFL;
};

TEST_F(子进程等待失败, 按各自的约定报告) {
  const std::string 说明 = std::string("等待子进程失败： ") + strerror(ECHILD) + "\n";
  testing::internal::CaptureStderr();
  锦码值 运行 = 应用(子进程::运行, {壳命令(), 壳参数("exit 0")});
  锦码值 传递 = 应用(子进程::运行并传递输出, {壳命令(), 壳参数("exit 0")});
  锦码值 继承 = 应用(子进程::运行并继承标准流, {壳命令(), 壳参数("exit 0")});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), 说明 + 说明 + 说明);
  EXPECT_FALSE(真(运行));
  EXPECT_EQ(整数(传递), ECHILD);
  EXPECT_EQ(整数(继承), 1);
}

TEST(子进程, 获取输出等待失败时中止) {
  // Ignored only in the dying child: the test framework waits for it.
  auto 忽略子进程信号后获取 = [] {
    signal(SIGCHLD, SIG_IGN);
    应用(子进程::获取输出, {壳命令(), 壳参数("echo x")});
  };
  EXPECT_EXIT(忽略子进程信号后获取(), testing::ExitedWithCode(1),
              std::string("^子进程输入输出失败： ") + strerror(ECHILD) + "\n子进程执行失败\n");
}

// Every run, failed or not, closes what it opened and reaps its child.
TEST(子进程, 不遗留描述符与子进程) {
  const std::string 脚本[] = {"printf out; printf err >&2", "exit 3", "kill -9 $$"};
  testing::internal::CaptureStderr();
  int 之前 = 打开的描述符数();
  for (int i = 0; i < 100; ++i) {
    const std::string& s = 脚本[i % 3];
    const std::string 静脚本 = s == 脚本[0] ? "exit 0" : s;
    auto 命令 = [i] { return i % 4 == 3 ? 串(缺失程序) : 壳命令(); };
    应用(子进程::获取输出, {壳命令(), 壳参数(s)});
    应用(子进程::运行, {命令(), 壳参数(s)});
    应用(子进程::运行并传递输出, {命令(), 壳参数(静脚本)});
    应用(子进程::运行并继承标准流, {命令(), 壳参数(静脚本)});
  }
  int 之后 = 打开的描述符数();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(之后, 之前);
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(子进程, 命令输出错误文字) {
  锦码值 r = 应用(子进程::命令输出错误文字,
                  {静态串("头"), 静态串("令"), 静态串("参 数"), 串(std::string("出\0出", 7)), 静态串("错")});
  EXPECT_EQ(文本(r), std::string("头令 参 数\n标准输出：出") + '\0' + "出\n错误输出：错");
}

TEST(子进程, 成功运行并打印结果) {
  const std::string 脚本 = "printf out; printf 'e\\0rr' >&2";
  testing::internal::CaptureStderr();
  锦码值 r = 尝试应用(子进程::成功运行并打印结果, {壳命令(), 壳参数(脚本)}).值;
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "/bin/sh -c " + 脚本 + "  \n标准输出：out\n错误输出：" + std::string("e\0rr", 4) + "\n");
  EXPECT_EQ(r.载荷, 1u);
  EXPECT_EQ(r.标签, 0u);

  testing::internal::CaptureStderr();
  尝试应用(子进程::成功运行并打印结果, {静态串("true"), 串列({})});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "true   \n标准输出：\n错误输出：\n");

  testing::internal::CaptureStderr();
  r = 尝试应用(子进程::成功运行并打印结果, {壳命令(), 壳参数("printf o; printf e >&2; exit 1")}).值;
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "/bin/sh -c printf o; printf e >&2; exit 1  \n标准输出：o\n错误输出：e\n");
  EXPECT_EQ(文本(r), "命令执行失败/bin/sh -c printf o; printf e >&2; exit 1\n标准输出：o\n错误输出：e");
}

TEST(子进程, 成功运行) {
  testing::internal::CaptureStderr();
  锦码值 r = 尝试应用(子进程::成功运行, {壳命令(), 壳参数("printf o; printf e >&2")}).值;
  EXPECT_EQ(r.载荷, 1u);
  EXPECT_EQ(r.标签, 0u);
  r = 尝试应用(子进程::成功运行, {壳命令(), 壳参数("printf o; printf e >&2; kill -9 $$")}).值;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(文本(r), "命令执行失败：\n/bin/sh -c printf o; printf e >&2; kill -9 $$\n标准输出：o\n错误输出：e");
}

// The process's threads, where the system lists them (Linux, in
// /proc/self/task); -1 elsewhere.
static constexpr bool 可数线程 = 锦码_系统为Linux;
static int 线程数() { return 可数线程 ? 目录项数("/proc/self/task") : -1; }

// Outputs larger than the whole heap: the block grows in place, up to the
// maximum heap size. The runtime reads the sizes at start-up, so these run
// in a fresh process.
class 子进程大输出 : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("QL_GC_INITIAL_HEAP_SIZE_MB", "1", 1);
  }
  void TearDown() override {
    unsetenv("QL_GC_INITIAL_HEAP_SIZE_MB");
    unsetenv("QL_GC_MAX_HEAP_SIZE_MB");
  }
  static constexpr size_t 每路字节 = 8u << 20;
  static 锦码值 两路各写八兆() {
    return 应用(子进程::获取输出, {壳命令(), 壳参数("yes 0123456789abcde | head -c 8388608 & "
                                                    "yes ZYXWVUTSRQPONML | head -c 8388608 >&2; wait")});
  }
};

static bool 是重复行(const std::string& 内容, const std::string& 行) {
  if (内容.size() % 行.size() != 0) return false;
  for (size_t i = 0; i < 内容.size(); i += 行.size())
    if (内容.compare(i, 行.size(), 行) != 0) return false;
  return true;
}

TEST_F(子进程大输出, 超过整个初始堆的输出完整返回) {
  auto 检查 = [] {
    输出 r = 读出三元组(两路各写八兆());
    bool 完整 = r.成功 && r.标准输出.size() == 每路字节 && r.标准错误.size() == 每路字节 &&
                是重复行(r.标准输出, "0123456789abcde\n") && 是重复行(r.标准错误, "ZYXWVUTSRQPONML\n");
    fprintf(stderr, 完整 ? "两路完整\n" : "输出不完整\n");
    exit(完整 ? 0 : 1);
  };
  EXPECT_EXIT(检查(), testing::ExitedWithCode(0), "锦码初始堆已设为 1\\.00 MB\n.*两路完整");
}

// An output past its first MiB is read while a helper thread faults the heap
// room in ahead of the reads, the block growing in place under both: the
// bytes arrive whole, the helper has ended when the call returns, and the
// room still reads as zero above the allocation pointer.
TEST_F(子进程大输出, 长输出读完时预填线程已结束且堆在分配指针之上为零) {
  auto 检查 = [] {
    const int 之前 = 线程数();
    输出 r = 壳获取输出("yes 0123456789abcde | head -c 25165824");
    const int 之后 = 线程数();
    fprintf(
        stderr, "%s %s %s\n",
        r.成功 && r.标准输出.size() == 3 * 每路字节 && 是重复行(r.标准输出, "0123456789abcde\n") ? "完整" : "不完整",
        之前 < 0       ? "线程数不明"
        : 之后 == 之前 ? "线程已结束"
                       : "线程仍在",
        分配指针之上全为零() ? "为零" : "不为零");
    exit(0);
  };
  EXPECT_EXIT(检查(), testing::ExitedWithCode(0),
              std::string("锦码初始堆已设为 1\\.00 MB\n完整 ") + (可数线程 ? "线程已结束" : "线程数不明") + " 为零\n$");
  if (!可数线程)
    GTEST_SKIP() << "only Linux lists a process's threads (/proc/self/task): the helper's end went unchecked";
}

// An output the heap cannot hold, or one that arrived whole but would leave
// the program too little room at the next collection, is an exception the
// program catches, naming the limit and the setting that raises it, through
// each definition that captures; the room read into is zero again. An
// output that leaves the room is returned and outlives collections.
TEST_F(子进程大输出, 主堆放不下的输出引发异常) {
  setenv("QL_GC_MAX_HEAP_SIZE_MB", "64", 1);
  auto 检查 = [] {
    alarm(120);
    测试根(0);
    for (锦码值* 函数 : {&子进程::获取输出, &子进程::成功运行, &子进程::成功运行并打印结果})
      for (const char* 脚本 :
           {"head -c 60000000 /dev/zero", "head -c 8000000 /dev/zero >&2; head -c 52000000 /dev/zero",
            "head -c 70000000 /dev/zero"}) {
        结局 r = 尝试应用(*函数, {壳命令(), 壳参数(脚本)});
        fprintf(stderr, "%s %s\n", r.抛出 ? 文本(r.值).c_str() : "返回", 分配指针之上全为零() ? "为零" : "不为零");
      }
    测试根(0) = 应用(子进程::获取输出, {壳命令(), 壳参数("head -c 40000000 /dev/zero")});
    锦码_强制垃圾回收();
    锦码_强制垃圾回收();
    fprintf(stderr, "%s\n", 串长(元素(测试根(0), 1)) == 40000000 ? "留得下的输出完整" : "输出不完整");
    exit(0);
  };
  std::string 引发 =
      "字节串长度超过运行时上限：主堆已达最大堆大小 64\\.00 MB；设置 QL_GC_MAX_HEAP_SIZE_MB 可以调高 为零\n";
  std::string 回显 = "/bin/sh -c [^\n]*  \n";
  EXPECT_EXIT(检查(), testing::ExitedWithCode(0),
              "锦码最大堆已设为 64\\.00 MB\n(" + 引发 + "){6}(" + 回显 + 引发 + "){3}留得下的输出完整\n$");
}
