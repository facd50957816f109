// Files, folders, path tests, the current folder and the search for
// executables.
//
// A failure the caller cannot handle writes a line naming the path to
// standard error and stops the program. Buffers from the platform's
// allocator are released once their content is in the managed heap.
#include "文件系统.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "堆上读入.h"

static const char* 路径字节(锦码值 路径) { return 串字节(路径); }

[[noreturn]] static void 报路径错并中止(const char* 格式, const char* 路径, const char* 消息) {
  fprintf(stderr, 格式, 路径);
  报错并中止(消息);
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------
// The size of a regular file, or 0 when the file has none to give (pipes,
// devices, folders, and /proc files, which report 0).
static uint64_t 文件大小提示(FILE* 文件) {
  struct stat 状态;
  if (fstat(fileno(文件), &状态) != 0 || !S_ISREG(状态.st_mode) || 状态.st_size <= 0) return 0;
  return static_cast<uint64_t>(状态.st_size);
}

// Reads to end of file into a buffer that starts one byte above the size
// hint (so a file of known size takes one request) and doubles while it
// fills. The buffer never grows past one byte over the string limit: a file
// that fills that much cannot become a string.
static char* 读到文件尾(FILE* 文件, uint64_t* 长度) {
  uint64_t 提示 = 文件大小提示(文件);
  uint64_t 容量 = 提示 > 0 ? (提示 < 字节串长度上限 ? 提示 : 字节串长度上限) + 1 : 4096;
  char* 区 = static_cast<char*>(malloc(容量));
  uint64_t 已读 = 0;
  for (;;) {
    if (!区) {
      fclose(文件);
      报错并中止("读取文件时无法分配内存");
    }
    已读 += fread(区 + 已读, 1, 容量 - 已读, 文件);
    if (已读 < 容量) break;  // end of file (or a read error)
    if (容量 > 字节串长度上限) {
      free(区);
      fclose(文件);
      报错并中止("字节串长度超过运行时上限");
    }
    容量 = 容量 <= 字节串长度上限 / 2 ? 容量 * 2 : 字节串长度上限 + 1;
    char* 新区 = static_cast<char*>(realloc(区, 容量));
    if (!新区) free(区);
    区 = 新区;
  }
  *长度 = 已读;
  return 区;
}

// Whether the heap makes room for a file's content and leaves the program
// room with it (留得下串, 堆上读入.h).
static bool 放得下文件(uint64_t 长度) { return 锦码_腾出堆串空间(长度) && 留得下串({长度}); }

锦码值 锦码_同步读取文件(锦码值 路径) {
  FILE* 文件 = fopen(路径字节(路径), "rb");
  if (!文件) 报路径错并中止("无法打开文件：%s\n", 路径字节(路径), "读取文件失败");
  uint64_t 长度;
  char* 区 = 读到文件尾(文件, &长度);
  fclose(文件);
  if (!放得下文件(长度)) {
    free(区);
    return 空值();
  }
  锦码值 文本 = 新堆串(区, 长度);
  free(区);
  return 文本;
}

锦码值 锦码_同步读取文件字节串(锦码值 路径) {
  FILE* 文件 = fopen(路径字节(路径), "rb");
  if (!文件) 报路径错并中止("无法打开文件：%s\n", 路径字节(路径), "读取文件字节串失败");
  if (fseek(文件, 0, SEEK_END) != 0) {
    fclose(文件);
    报错并中止("读取文件字节串时无法确定文件大小");
  }
  long 位置 = ftell(文件);
  if (位置 < 0 || static_cast<uint64_t>(位置) >= (UINT64_C(1) << 32)) {
    fclose(文件);
    报错并中止("文件过大，无法读入字节串");
  }
  if (fseek(文件, 0, SEEK_SET) != 0) {
    fclose(文件);
    报错并中止("读取文件字节串时无法回到文件开头");
  }
  uint64_t 大小 = static_cast<uint64_t>(位置);
  if (大小 > 字节串长度上限) 报错并中止("字节串长度超过运行时上限");
  if (!放得下文件(大小)) {
    fclose(文件);
    return 空值();
  }
  锦码值 数据 = 新堆串(大小);
  for (uint64_t 已读 = 0; 已读 < 大小;) {
    size_t n = fread(串字节(数据) + 已读, 1, 大小 - 已读, 文件);
    if (n == 0) {
      fclose(文件);
      报错并中止("读取文件字节串时未能读完整个文件");
    }
    已读 += n;
  }
  if (fclose(文件) != 0) 报错并中止("关闭已读取文件失败");
  return 数据;
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------
static bool 创建一层文件夹(const char* 路径) {
  if (mkdir(路径, S_IRWXU | S_IRWXG | S_IRWXO) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat 状态;
  if (stat(路径, &状态) == 0 && S_ISDIR(状态.st_mode)) return true;
  errno = ENOTDIR;
  return false;
}

// Creates every folder along a non-empty path, cutting it at each "/" in
// place and mending it again. The walk starts at the second byte, so a
// leading "/" never names an empty folder; repeated and trailing slashes
// meet folders that already exist.
static bool 递归创建文件夹(char* 路径) {
  for (char* p = 路径 + 1; *p; ++p) {
    if (*p != '/') continue;
    *p = '\0';
    bool 已建 = 创建一层文件夹(路径);
    *p = '/';
    if (!已建) return false;
  }
  return 创建一层文件夹(路径);
}

// Creates the folders in front of the file's last "/". A path without "/",
// or whose only "/" is its first byte, needs none.
static void 创建所在文件夹(const char* 文件路径, const char* 复制失败消息) {
  char* 副本 = strdup(文件路径);
  if (!副本) 报错并中止(复制失败消息);
  char* 末斜杠 = strrchr(副本, '/');
  bool 已建 = true;
  if (末斜杠 && 末斜杠 != 副本) {
    *末斜杠 = '\0';
    已建 = 递归创建文件夹(副本);
  }
  free(副本);
  if (!已建) 报路径错并中止("无法递归创建文件夹：%s\n", 文件路径, "创建文件夹失败");
}

锦码值 锦码_同步写入文件(锦码值 路径, 锦码值 文本) {
  const char* 名 = 路径字节(路径);
  创建所在文件夹(名, "写入文件时无法复制文件名");
  FILE* 文件 = fopen(名, "w");
  if (!文件) 报路径错并中止("无法打开文件：%s\n", 名, "写入文件失败");
  bool 已写 = fputs(串字节(文本), 文件) != EOF;
  // Buffered text reaches the file only at the close: a full disk shows
  // there, and must not pass for a written file.
  已写 = fclose(文件) == 0 && 已写;
  if (!已写) 报路径错并中止("无法写入文件：%s\n", 名, "写入文件失败");
  return 空值();
}

锦码值 锦码_同步写入文件字节串(锦码值 路径, 锦码值 字节串) {
  const char* 名 = 路径字节(路径);
  创建所在文件夹(名, "写入文件字节串时无法复制文件名");
  FILE* 文件 = fopen(名, "wb");
  if (!文件) 报路径错并中止("无法打开文件：%s\n", 名, "写入文件字节串失败");
  const char* 字节 = 串字节(字节串);
  uint64_t 长度 = 串长(字节串);
  for (uint64_t 已写 = 0; 已写 < 长度;) {
    size_t n = fwrite(字节 + 已写, 1, 长度 - 已写, 文件);
    if (n == 0) {
      fclose(文件);
      报路径错并中止("无法写入文件：%s\n", 名, "写入文件字节串失败");
    }
    已写 += n;
  }
  if (fclose(文件) != 0) 报错并中止("关闭已写入文件失败");
  return 空值();
}

锦码值 锦码_同步删除文件(锦码值 路径) {
  if (remove(路径字节(路径)) != 0) 报路径错并中止("无法删除文件：%s\n", 路径字节(路径), "删除文件失败");
  return 空值();
}

// ---------------------------------------------------------------------------
// Folders
// ---------------------------------------------------------------------------
锦码值 锦码_同步列出文件夹(锦码值 路径) {
  const char* 名 = 路径字节(路径);
  DIR* 夹 = opendir(名);
  if (!夹) {
    fprintf(stderr, "无法打开文件夹：%s\n", 名);
    fflush(stderr);
    报错并中止("无法读取文件夹");
  }
  uint64_t 容量 = 32, 数 = 0;
  auto* 名们 = static_cast<锦码值*>(malloc(容量 * sizeof(锦码值)));
  if (!名们) {
    closedir(夹);
    报错并中止("无法分配目录条目");
  }
  for (;;) {
    errno = 0;
    dirent* 条目 = readdir(夹);
    if (!条目) break;
    if (数 == 容量) {
      // Doubling 2^59 entries of 16 bytes would pass 2^64 bytes.
      if (容量 >= (UINT64_C(1) << 59)) 报错并中止("目录条目过多");
      auto* 新 = static_cast<锦码值*>(realloc(名们, 容量 * 2 * sizeof(锦码值)));
      if (!新) 报错并中止("无法扩展目录条目");
      名们 = 新;
      容量 *= 2;
    }
    名们[数++] = 新堆串(条目->d_name, strlen(条目->d_name));
  }
  int 读取错误 = errno;
  closedir(夹);
  if (读取错误) 报错并中止("读取目录条目失败");
  锦码值 形式 = 锦码_新数组形式(数);
  for (uint64_t i = 0; i < 数; ++i) 锦码_数组元素(形式)[i] = 名们[i];
  free(名们);
  return 形式;
}

// ---------------------------------------------------------------------------
// Path tests
// ---------------------------------------------------------------------------
static struct stat 状态或中止(锦码值 路径, const char* 格式, const char* 消息) {
  struct stat 状态;
  if (stat(路径字节(路径), &状态) != 0) 报路径错并中止(格式, 路径字节(路径), 消息);
  return 状态;
}

锦码值
锦码_路径是文件夹(锦码值 路径) {
  return 爻值(S_ISDIR(状态或中止(路径, "无法读取路径状态：%s\n", "判断路径是否为文件夹失败").st_mode));
}

锦码值 锦码_路径是普通文件(锦码值 路径) {
  return 爻值(S_ISREG(状态或中止(路径, "无法读取路径状态：%s\n", "判断路径是否为普通文件失败").st_mode));
}

锦码值 锦码_路径存在(锦码值 路径) {
  struct stat 状态;
  return 爻值(stat(路径字节(路径), &状态) == 0);
}

锦码值 锦码_获取文件修改时间(锦码值 路径) {
  struct stat 状态 = 状态或中止(路径, "无法读取文件状态：%s\n", "获取文件修改时间失败");
  return 整数值(static_cast<int64_t>(状态.st_mtime));
}

static bool 是可执行文件(const char* 路径) {
  struct stat 状态;
  return stat(路径, &状态) == 0 && S_ISREG(状态.st_mode) && access(路径, X_OK) == 0;
}

锦码值 锦码_路径可执行(锦码值 路径) { return 爻值(是可执行文件(路径字节(路径))); }

// ---------------------------------------------------------------------------
// The current folder
// ---------------------------------------------------------------------------
// The buffer grows until the platform's answer fits, so a folder path of
// any length the platform allows comes back whole.
锦码值 锦码_获取当前工作目录() {
  size_t 大小 = 1024;
  char* 区 = static_cast<char*>(malloc(大小));
  for (;;) {
    if (!区) 报错并中止("无法为当前工作目录分配路径缓冲区");
    if (getcwd(区, 大小)) break;
    if (errno != ERANGE || 大小 > SIZE_MAX / 2) {
      free(区);
      报错并中止("无法获取当前工作目录");
    }
    大小 *= 2;
    char* 新区 = static_cast<char*>(realloc(区, 大小));
    if (!新区) free(区);
    区 = 新区;
  }
  锦码值 路径 = 新堆串(区, strlen(区));
  free(区);
  return 路径;
}

锦码值 锦码_切换当前工作目录(锦码值 路径) {
  if (chdir(路径字节(路径)) == 0) return 新元组({整数值(0), 静态串("")});
  int 错误 = errno;
  const char* 文字 = strerror(错误);
  锦码值 说明 = 新堆串(文字, strlen(文字));
  return 新元组({整数值(错误), 说明});
}

// ---------------------------------------------------------------------------
// Finding executables
// ---------------------------------------------------------------------------
static 锦码值 未找到() { return 新元组({爻值(false), 静态串("")}); }

static 锦码值 找到(锦码值 路径) { return 新元组({爻值(true), 路径}); }

// 文件夹 + "/" + 名字 in a fresh buffer.
static char* 候选路径(const char* 文件夹, size_t 文件夹长, const char* 名字, size_t 名字长) {
  char* 候选 = static_cast<char*>(malloc(文件夹长 + 1 + 名字长 + 1));
  if (!候选) 报错并中止("查找可执行程序时无法分配内存");
  memcpy(候选, 文件夹, 文件夹长);
  候选[文件夹长] = '/';
  memcpy(候选 + 文件夹长 + 1, 名字, 名字长 + 1);
  return 候选;
}

// The candidate's path as a result when it qualifies; it is released
// either way.
static bool 试候选(char* 候选, 锦码值* 结果) {
  bool 合格 = 是可执行文件(候选);
  if (合格) *结果 = 找到(新堆串(候选, strlen(候选)));
  free(候选);
  return 合格;
}

锦码值 锦码_查找可执行程序(锦码值 名字) {
  const char* 名 = 路径字节(名字);
  if (strchr(名, '/')) return 是可执行文件(名) ? 找到(名字) : 未找到();
  size_t 名长 = strlen(名);
  锦码值 结果;
  if (试候选(候选路径(".", 1, 名, 名长), &结果)) return 结果;
  const char* 搜索路径 = getenv("PATH");
  if (!搜索路径) 搜索路径 = "/usr/local/bin:/usr/bin:/bin";
  for (const char* 段 = 搜索路径;;) {
    const char* 冒号 = strchr(段, ':');
    size_t 段长 = 冒号 ? static_cast<size_t>(冒号 - 段) : strlen(段);
    const char* 文件夹 = 段长 ? 段 : ".";
    size_t 文件夹长 = 段长 ? 段长 : 1;
    if (文件夹长 <= SIZE_MAX - 名长 - 2 && 试候选(候选路径(文件夹, 文件夹长, 名, 名长), &结果)) return 结果;
    if (!冒号) break;
    段 = 冒号 + 1;
  }
  return 未找到();
}
