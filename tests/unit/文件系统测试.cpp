/*
 * Exercises the file-system library against real files, pipes, links and folders. Each fixture
 * test works in its own temporary folder, prepares state with plain C++ or POSIX calls, calls a
 * library function through 应用, and compares the returned value or the bytes on disk. The derived
 * fixture also saves and restores the process's current folder, which belongs to the whole process
 * rather than to one test. Cases that end the process, or that need their own heap settings or
 * resource limits, run in a child through EXPECT_EXIT, which checks exit status and standard
 * error.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "测试环境.h"
#include "模拟器探测.h"
#include "标准库/操作系统/文件系统.h"

namespace 文件系统 = 标准库::操作系统::文件系统;
namespace fs = std::filesystem;

// Goes through the standard stream instead of the library, so a write is checked independently of
// the library's own readers.
static std::string 读出(const std::string& 路径) {
  std::ifstream 入(路径, std::ios::binary);
  return {std::istreambuf_iterator<char>(入), {}};
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next call looks at it. The parent folder must already exist.
static void 写入(const std::string& 路径, const std::string& 内容) { std::ofstream(路径, std::ios::binary) << 内容; }

// A fresh folder under /tmp for each test, removed afterwards.
class 文件系统测试 : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this has to be a writable array.
    char 模板[] = "/tmp/锦码文件系统测试.XXXXXX";
    ASSERT_NE(mkdtemp(模板), nullptr);
    根 = 模板;
  }
  void TearDown() override { fs::remove_all(根); }
  std::string 在(const std::string& 名) const { return 根 + "/" + 名; }
  std::string 根;
};

TEST_F(文件系统测试, 写文件创建缺少的文件夹并可读回) {
  std::string 路径 = 在("甲/乙//丙/文件.txt");
  应用(文件系统::写文件, {串(路径), 串("内容\n")});
  EXPECT_EQ(文本(应用(文件系统::读文件, {串(路径)})), "内容\n");
  EXPECT_EQ(文本(应用(文件系统::读, {串(路径)})), "内容\n");
  EXPECT_TRUE(真(应用(文件系统::路径是文件夹, {串(在("甲/乙/丙"))})));
}

TEST_F(文件系统测试, 文本止于零字节而字节串完整) {
  // The explicit length 4 keeps the zero byte and what follows it; construction from the bare
  // literal would stop after "a".
  std::string 有零 = std::string("a\0b\n", 4);
  应用(文件系统::写文件, {串(在("文本")), 串(有零)});
  EXPECT_EQ(读出(在("文本")), "a");
  应用(文件系统::写文件字节串, {串(在("深/字节")), 串(有零)});
  EXPECT_EQ(读出(在("深/字节")), 有零);
  EXPECT_EQ(文本(应用(文件系统::读文件字节串, {串(在("深/字节"))})), 有零);
  // The text reader returns all four bytes, so the cut at the zero byte belongs to the text writer
  // alone.
  EXPECT_EQ(文本(应用(文件系统::读文件, {串(在("深/字节"))})), 有零);
}

// A file the heap cannot hold, or one that would leave the program too
// little room at the next collection, is an exception the program catches,
// with the message of each read and the heap's limit; a file that leaves
// the room is read whole and outlives collections.
TEST_F(文件系统测试, 主堆放不下的文件引发异常) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style starts the test binary again for the child, which reads these settings at
  // start-up; they must be in the environment before EXPECT_EXIT.
  setenv("QL_GC_INITIAL_HEAP_SIZE_MB", "16", 1);
  setenv("QL_GC_MAX_HEAP_SIZE_MB", "64", 1);
  for (uint64_t 兆 : {40, 60, 70}) {
    std::ofstream 出(在(std::to_string(兆)), std::ios::binary);
    出 << std::string(兆 << 20, 'x');
  }
  auto 检查 = [this] {
    // Registers the roots before anything is allocated.
    测试根(0);
    for (锦码值* 函数 : {&文件系统::读文件, &文件系统::读文件字节串}) {
      for (const char* 名 : {"60", "70"}) {
        结局 r = 尝试应用(*函数, {串(在(名))});
        fprintf(stderr, "%s %s\n", r.抛出 ? 文本(r.值).c_str() : "返回", 分配指针之上全为零() ? "为零" : "不为零");
      }
      // Only the root keeps the string alive across the two collections, so its length is read
      // back through the root: 40u << 20 is 41943040 bytes.
      测试根(0) = 应用(*函数, {串(在("40"))});
      锦码_强制垃圾回收();
      锦码_强制垃圾回收();
      fprintf(stderr, "%s\n", 串长(测试根(0)) == 40u << 20 ? "完整" : "不完整");
      // Drops the 40 MiB and collects, so that the second reader does not start with the first
      // one's copy still live.
      测试根(0) = 空值();
      锦码_强制垃圾回收();
    }
    exit(0);
  };
  const std::string 上限 = "：主堆已达最大堆大小 64\\.00 MB；设置 QL_GC_MAX_HEAP_SIZE_MB 可以调高 为零\n";
  const std::string 文本过大 = "字节串长度超过运行时上限" + 上限, 字节串过大 = "文件过大，无法读入字节串" + 上限;
  // The leading "MB\n" ties the match to the end of the start-up size messages, and the final $
  // allows nothing after the last line. Each reader gives its message twice, for 60 and 70, then
  // reports the 40 MiB file.
  EXPECT_EXIT(检查(), testing::ExitedWithCode(0),
              "MB\n" + 文本过大 + 文本过大 + "完整\n" + 字节串过大 + 字节串过大 + "完整\n$");
  unsetenv("QL_GC_INITIAL_HEAP_SIZE_MB");
  unsetenv("QL_GC_MAX_HEAP_SIZE_MB");
}

// What a program dropped does not count against a read: with the first
// block at the maximum heap, a file of 12 MiB read again and again, each
// copy dropped, comes back every time, also where the copies dropped since
// the last collection fill most of the block.
TEST_F(文件系统测试, 丢弃的读入不妨碍下次读入) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("QL_GC_INITIAL_HEAP_SIZE_MB", "64", 1);
  setenv("QL_GC_MAX_HEAP_SIZE_MB", "64", 1);
  写入(在("12"), std::string(12 << 20, 'x'));
  auto 检查 = [this] {
    // Ten reads of 12 MiB make 120 MiB, nearly twice the 64 MiB heap, so the loop can finish only
    // if dropped copies are reclaimed. Status 3 marks an exception.
    for (int i = 0; i < 10; ++i)
      if (尝试应用(文件系统::读文件字节串, {串(在("12"))}).抛出) exit(3);
    exit(0);
  };
  EXPECT_EXIT(检查(), testing::ExitedWithCode(0), "");
  unsetenv("QL_GC_INITIAL_HEAP_SIZE_MB");
  unsetenv("QL_GC_MAX_HEAP_SIZE_MB");
}

TEST_F(文件系统测试, 空文件读出空串) {
  写入(在("空"), "");
  EXPECT_EQ(文本(应用(文件系统::读文件, {串(在("空"))})), "");
  EXPECT_EQ(文本(应用(文件系统::读文件字节串, {串(在("空"))})), "");
}

// Files whose size the position query cannot give are read to their end.
TEST(文件系统, 读文件读完大小未知的文件) {
  int 端[2];
  ASSERT_EQ(pipe(端), 0);
  std::string 内容;
  for (int i = 0; 内容.size() < 60000; ++i) 内容 += std::to_string(i) + "\n";
  内容.resize(60000);  // below the pipe's capacity, so one write fits
  ASSERT_EQ(write(端[1], 内容.data(), 内容.size()), static_cast<ssize_t>(内容.size()));
  // Without this close the reader would wait for more data after the 60000 bytes instead of seeing
  // the end.
  close(端[1]);
  std::string 路径 = "/dev/fd/" + std::to_string(端[0]);
  EXPECT_EQ(文本(应用(文件系统::读文件, {串(路径)})), 内容);
  close(端[0]);
}

// Linux's /proc files report a size of zero and have content all the same.
TEST(文件系统, 读文件读完报告大小为零的文件) {
  if (!锦码_系统为Linux) GTEST_SKIP() << "only Linux has /proc/self/status";
  EXPECT_EQ(文本(应用(文件系统::读文件, {串("/proc/self/status")})).rfind("Name:", 0), 0u);
}

TEST_F(文件系统测试, 删文件删除文件和空文件夹) {
  写入(在("文件"), "x");
  fs::create_directory(在("夹"));
  应用(文件系统::删文件, {串(在("文件"))});
  应用(文件系统::删文件, {串(在("夹"))});
  EXPECT_FALSE(fs::exists(在("文件")));
  EXPECT_FALSE(fs::exists(在("夹")));
}

TEST_F(文件系统测试, 读文件夹列出全部条目) {
  写入(在("a"), "");
  写入(在("b"), "");
  std::vector<std::string> 名们;
  for (锦码值 格 = 应用(文件系统::读文件夹, {串(根)}); 是缀(格); 格 = 列尾(格)) 名们.push_back(文本(列头(格)));
  // The order of folder entries is unspecified, so they are sorted before the comparison.
  std::sort(名们.begin(), 名们.end());
  EXPECT_EQ(名们, (std::vector<std::string>{".", "..", "a", "b"}));
}

TEST_F(文件系统测试, 路径测试) {
  写入(在("普通"), "");
  写入(在("程序"), "#!/bin/sh\n");
  chmod(在("程序").c_str(), 0755);
  fs::create_directory(在("夹"));
  fs::create_directory_symlink(在("夹"), 在("夹链"));
  // The target is never created, so the link itself exists but following it fails; the table
  // expects such a path to count as absent.
  fs::create_symlink(在("无"), 在("断链"));
  const struct {
    std::string 名;
    bool 存在, 可执行;
  } 例[] = {
      {"普通", true, false}, {"程序", true, true},   {"夹", true, false},
      {"夹链", true, false}, {"断链", false, false}, {"无", false, false},
  };
  for (const auto& e : 例) {
    EXPECT_EQ(真(应用(文件系统::路径存在, {串(在(e.名))})), e.存在) << e.名;
    EXPECT_EQ(真(应用(文件系统::路径可执行, {串(在(e.名))})), e.可执行) << e.名;
  }
  EXPECT_TRUE(真(应用(文件系统::路径是文件夹, {串(在("夹链"))})));
  EXPECT_TRUE(真(应用(文件系统::其文件夹乎, {串(在("夹"))})));
  EXPECT_FALSE(真(应用(文件系统::路径是文件夹, {串(在("普通"))})));
  EXPECT_TRUE(真(应用(文件系统::路径是普通文件, {串(在("程序"))})));
  EXPECT_FALSE(真(应用(文件系统::路径是普通文件, {串(在("夹"))})));
}

TEST_F(文件系统测试, 获得文件修改时间) {
  写入(在("文件"), "");
  // The first entry is the access time, the second the modification time. They differ so a mix-up
  // shows, and 1700000123.5 must come back as 1700000123, without its fraction.
  const timeval 时刻[2] = {{1700000000, 0}, {1700000123, 500000}};
  ASSERT_EQ(utimes(在("文件").c_str(), 时刻), 0);
  EXPECT_EQ(整数(应用(文件系统::获得文件修改时间, {串(在("文件"))})), 1700000123);
}

// Keeps the test process's current folder.
class 当前路径测试 : public 文件系统测试 {
 protected:
  void SetUp() override {
    文件系统测试::SetUp();
    // An open descriptor lets fchdir return here without depending on a path.
    原处 = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(原处, 0);
  }
  void TearDown() override {
    // Leaves the temporary folder before the base class deletes it.
    EXPECT_EQ(fchdir(原处), 0);
    close(原处);
    文件系统测试::TearDown();
  }
  int 原处 = -1;
};

TEST_F(当前路径测试, 切换当前路径) {
  锦码值 r = 应用(文件系统::切换当前路径, {串(在("无此夹"))});
  EXPECT_EQ(整数(元素(r, 0)), ENOENT);
  EXPECT_EQ(文本(元素(r, 1)), strerror(ENOENT));
  EXPECT_NE(文本(应用(文件系统::获取当前路径, {空值()})), 在("无此夹"));

  r = 应用(文件系统::切换当前路径, {串(根)});
  EXPECT_EQ(整数(元素(r, 0)), 0);
  EXPECT_EQ(文本(元素(r, 1)), "");
  EXPECT_EQ(文本(应用(文件系统::获取当前路径, {空值()})), 根);
}

TEST_F(当前路径测试, 获取超过一千零二十四字节的当前路径) {
  std::string 段(100, 'd'), 期望 = 根;
  ASSERT_EQ(chdir(根.c_str()), 0);
  // Each round adds 101 bytes, a slash and 100 letters. The 36-byte root grows to 1450 after 14
  // rounds and stops at 1551. Descending one relative step at a time keeps the path given to each
  // call short.
  while (期望.size() <= 1500) {
    ASSERT_EQ(mkdir(段.c_str(), 0755), 0);
    ASSERT_EQ(chdir(段.c_str()), 0);
    期望 += "/" + 段;
  }
  EXPECT_EQ(文本(应用(文件系统::获取当前路径, {空值()})), 期望);
}

TEST_F(当前路径测试, 查找可执行程序) {
  写入(在("sh"), "#!/bin/sh\n");
  chmod(在("sh").c_str(), 0755);
  写入(在("不可执行"), "");
  // Copied into a string, because setenv may invalidate the pointer getenv returned.
  std::string 原搜索路径 = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", "/无此夹:/bin", 1);
  auto 查找 = [](const std::string& 名) {
    锦码值 r = 应用(文件系统::查找可执行程序, {串(名)});
    return std::make_pair(真(元素(r, 0)), 文本(元素(r, 1)));
  };
  EXPECT_EQ(查找("sh"), std::make_pair(true, std::string("/bin/sh")));
  EXPECT_EQ(查找("无此程序"), std::make_pair(false, std::string()));
  EXPECT_EQ(查找("/bin/sh"), std::make_pair(true, std::string("/bin/sh")));
  EXPECT_EQ(查找(在("不可执行")), std::make_pair(false, std::string()));
  // From here the current folder holds an executable sh, which is expected to win over /bin/sh
  // from PATH.
  ASSERT_EQ(chdir(根.c_str()), 0);
  EXPECT_EQ(查找("sh"), std::make_pair(true, std::string("./sh")));
  EXPECT_EQ(查找("不可执行"), std::make_pair(false, std::string()));
  setenv("PATH", 原搜索路径.c_str(), 1);
}

// Fatal stops: the detail line naming the path, then the message.
TEST_F(文件系统测试, 无法完成时中止) {
  写入(在("文件"), "x");
  fs::create_directory(在("夹"));
  fs::create_directory(在("非空夹"));
  写入(在("非空夹/x"), "");
  const std::string 无 = 在("无");
  const struct {
    锦码值* 函数;
    std::vector<std::string> 实参;
    std::string 期望;
  } 例[] = {
      {&文件系统::读文件, {无}, "无法打开文件：" + 无 + "\n读取文件失败\n"},
      {&文件系统::读文件字节串, {无}, "无法打开文件：" + 无 + "\n读取文件字节串失败\n"},
      {&文件系统::删文件, {无}, "无法删除文件：" + 无 + "\n删除文件失败\n"},
      {&文件系统::删文件, {在("非空夹")}, "无法删除文件：" + 在("非空夹") + "\n删除文件失败\n"},
      {&文件系统::路径是文件夹, {无}, "无法读取路径状态：" + 无 + "\n判断路径是否为文件夹失败\n"},
      {&文件系统::其文件夹乎, {无}, "无法读取路径状态：" + 无 + "\n判断路径是否为文件夹失败\n"},
      {&文件系统::路径是普通文件, {无}, "无法读取路径状态：" + 无 + "\n判断路径是否为普通文件失败\n"},
      {&文件系统::获得文件修改时间, {无}, "无法读取文件状态：" + 无 + "\n获取文件修改时间失败\n"},
      {&文件系统::读文件夹, {无}, "无法打开文件夹：" + 无 + "\n无法读取文件夹\n"},
      {&文件系统::读文件夹, {在("文件")}, "无法打开文件夹：" + 在("文件") + "\n无法读取文件夹\n"},
      {&文件系统::写文件, {在("文件/下/x"), "t"}, "无法递归创建文件夹：" + 在("文件/下/x") + "\n创建文件夹失败\n"},
      {&文件系统::写文件字节串, {在("文件/x"), "t"}, "无法递归创建文件夹：" + 在("文件/x") + "\n创建文件夹失败\n"},
      {&文件系统::写文件, {在("夹"), "t"}, "无法打开文件：" + 在("夹") + "\n写入文件失败\n"},
      {&文件系统::写文件字节串, {在("夹"), "t"}, "无法打开文件：" + 在("夹") + "\n写入文件字节串失败\n"},
      // /dev/full takes the buffered bytes and refuses them at the close.
      {&文件系统::写文件, {"/dev/full", "t"}, "无法写入文件：/dev/full\n写入文件失败\n"},
      {&文件系统::写文件字节串, {"/dev/full", "t"}, "^关闭已写入文件失败\n"},
  };
  // Expectations are regular expressions searched for anywhere in standard error; only one
  // starting with ^ also demands that nothing precedes it.
  for (const auto& e : 例) {
    auto 运行 = [&] {
      if (e.实参.size() == 1)
        应用(*e.函数, {串(e.实参[0])});
      else
        应用(*e.函数, {串(e.实参[0]), 串(e.实参[1])});
    };
    EXPECT_EXIT(运行(), testing::ExitedWithCode(1), e.期望) << e.实参[0];
  }
}

TEST(文件系统, 读文件字节串拒绝大小未知的文件) {
  auto 读管道 = [] {
    int 端[2];
    // Returning without an exit makes EXPECT_EXIT fail, so a failed pipe cannot pass as the
    // expected stop.
    if (pipe(端) != 0) return;
    close(端[1]);
    应用(文件系统::读文件字节串, {串("/dev/fd/" + std::to_string(端[0]))});
  };
  EXPECT_EXIT(读管道(), testing::ExitedWithCode(1), "^读取文件字节串时无法确定文件大小\n");
}

// Without address space left, copying a long path fails before anything is
// written.
TEST(文件系统, 无法复制路径时中止) {
  if (有地址检查器) GTEST_SKIP() << "the sanitizer's allocator dies without address space";
  if (!锦码_系统为Linux) GTEST_SKIP() << "only Linux enforces an address-space limit (RLIMIT_AS)";
  if (模拟器探测::地址空间限制无效())
    GTEST_SKIP() << "user-mode emulation accepts an address-space limit (RLIMIT_AS) and does not enforce it";
  const std::pair<锦码值*, const char*> 例[] = {
      {&文件系统::写文件, "^写入文件时无法复制文件名\n"},
      {&文件系统::写文件字节串, "^写入文件字节串时无法复制文件名\n"},
  };
  for (const auto& [函数槽, 期望] : 例) {
    // A plain copy, since lambdas cannot capture structured bindings before C++20.
    锦码值* 函数 = 函数槽;
    auto 运行 = [函数] {
      // The 64 MiB path is allocated and filled before the limit drops to zero, so the copy of it
      // is what runs out of space. The limit is set in the child and leaves the test process
      // alone.
      锦码值 长路径 = 新堆串(64 << 20);
      memset(串字节(长路径), 'a', 串长(长路径));
      const rlimit 无余地 = {0, RLIM_INFINITY};
      setrlimit(RLIMIT_AS, &无余地);
      应用(*函数, {长路径, 静态串("t")});
    };
    EXPECT_EXIT(运行(), testing::ExitedWithCode(1), 期望);
  }
}
