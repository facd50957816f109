// Transliteration into lower-case Latin letters and digits.
//
// The platform's transliteration is opened with dlopen on the first call and
// kept for the run; it is never linked, so the program runs where it is
// missing. One attempt only: after a failed load every call takes the ASCII
// reduction, and so does a single call whose conversion fails.
//
// On macOS the work is done by CoreFoundation's to-Latin and strip-combining-
// marks transforms. Elsewhere ICU does the same through its C API: "Any-Latin"
// (which romanises Han text syllable by syllable, separated by spaces), then
// the removal of combining marks. ICU renames its C symbols by version
// ("utrans_openU_72"), so the suffix is found at load time.
#include "拼音.h"

#include <dlfcn.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "运行时支持库/核心/平台.h"

namespace {

// A romanisation in a buffer taken from the platform's allocator.
struct 拉丁文 {
  char* 字节;
  uint64_t 长度;
};

// Keeps letters and digits in lower case; with 首字母 only those that start
// a word (follow something that is not a letter or digit, or the start).
class 拼写过滤 {
 public:
  拼写过滤(char* 输出, bool 首字母) : 写处(输出), 只取首字母(首字母) {}

  void 收(unsigned char 字节) {
    bool 是字母数字 = isalnum(字节) != 0;
    if (是字母数字 && (!只取首字母 || 在词首)) *写处++ = static_cast<char>(tolower(字节));
    在词首 = !是字母数字;
  }
  void 收非字母() { 在词首 = true; }

  char* 写处;

 private:
  bool 只取首字母;
  bool 在词首 = true;
};

// The reduction used without the platform's transliteration: ASCII letters
// and digits survive; every other UTF-8 sequence is skipped whole and
// separates words.
uint64_t 多字节序列长度(unsigned char 首字节) {
  if (首字节 < 0xC0) return 1;  // a stray continuation byte
  if (首字节 < 0xE0) return 2;
  if (首字节 < 0xF0) return 3;
  return 4;
}

拉丁文 后备拼写(const char* 字节, uint64_t 长度, bool 首字母) {
  char* 输出 = static_cast<char*>(malloc(长度 + 1));
  if (!输出) 报错并中止("无法为拉丁拼写分配内存");
  拼写过滤 过滤(输出, 首字母);
  for (uint64_t k = 0; k < 长度;) {
    auto 首 = static_cast<unsigned char>(字节[k]);
    if (首 < 0x80) {
      过滤.收(首);
      ++k;
    } else {
      过滤.收非字母();
      uint64_t 序列长 = 多字节序列长度(首);
      k += 序列长 < 长度 - k ? 序列长 : 长度 - k;
    }
  }
  return {输出, static_cast<uint64_t>(过滤.写处 - 输出)};
}

#if 锦码_系统为MacOS
// ---------------------------------------------------------------------------
// CoreFoundation
// ---------------------------------------------------------------------------
using CFIndex = long;
using CFBoolean = unsigned char;
using CFEncoding = uint32_t;
struct CFRange {
  CFIndex 位置, 长度;
};
constexpr CFEncoding CF的UTF8 = 0x08000100;

struct 转写库 {
  void* (*创建可变串)(const void* 分配器, CFIndex 最大长度);
  void (*追加C串)(void* 串, const char* C串, CFEncoding 编码);
  CFBoolean (*变换)(void* 串, CFRange* 范围, const void* 变换名, CFBoolean 反向);
  CFIndex (*取长度)(const void* 串);
  CFIndex (*最大编码尺寸)(CFIndex 长度, CFEncoding 编码);
  CFBoolean (*取C串)(const void* 串, char* 缓冲, CFIndex 缓冲尺寸, CFEncoding 编码);
  void (*释放)(const void* 对象);
  const void* 转拉丁;
  const void* 去组合符;
};

template <class 函数>
bool 取符号(void* 库, const char* 名字, 函数* 出) {
  *出 = reinterpret_cast<函数>(dlsym(库, 名字));
  return *出 != nullptr;
}

// A transform identifier is a global CFStringRef: dlsym gives its address.
bool 取变换名(void* 库, const char* 名字, const void** 出) {
  auto* 变量 = static_cast<const void* const*>(dlsym(库, 名字));
  *出 = 变量 ? *变量 : nullptr;
  return *出 != nullptr;
}

bool 加载转写库(转写库* 库) {
  void* 框架 = dlopen("/System/Library/Frameworks/CoreFoundation.framework/CoreFoundation", RTLD_LOCAL | RTLD_LAZY);
  return 框架 && 取符号(框架, "CFStringCreateMutable", &库->创建可变串) &&
         取符号(框架, "CFStringAppendCString", &库->追加C串) && 取符号(框架, "CFStringTransform", &库->变换) &&
         取符号(框架, "CFStringGetLength", &库->取长度) &&
         取符号(框架, "CFStringGetMaximumSizeForEncoding", &库->最大编码尺寸) &&
         取符号(框架, "CFStringGetCString", &库->取C串) && 取符号(框架, "CFRelease", &库->释放) &&
         取变换名(框架, "kCFStringTransformToLatin", &库->转拉丁) &&
         取变换名(框架, "kCFStringTransformStripCombiningMarks", &库->去组合符);
}

// 字节 is followed by a zero byte, as every string's bytes are.
bool 转为拉丁文(const 转写库& 库, const char* 字节, uint64_t, 拉丁文* 出) {
  void* 可变 = 库.创建可变串(nullptr, 0);
  if (!可变) return false;
  库.追加C串(可变, 字节, CF的UTF8);
  bool 成功 = 库.变换(可变, nullptr, 库.转拉丁, false) && 库.变换(可变, nullptr, 库.去组合符, false);
  CFIndex 尺寸 = 成功 ? 库.最大编码尺寸(库.取长度(可变), CF的UTF8) : -1;
  char* 缓冲 = 尺寸 >= 0 ? static_cast<char*>(malloc(static_cast<size_t>(尺寸) + 1)) : nullptr;
  成功 = 缓冲 && 库.取C串(可变, 缓冲, 尺寸 + 1, CF的UTF8);
  库.释放(可变);
  if (!成功) {
    free(缓冲);
    return false;
  }
  *出 = {缓冲, strlen(缓冲)};
  return true;
}

#else
// ---------------------------------------------------------------------------
// ICU
// ---------------------------------------------------------------------------
using UChar = char16_t;
using UErrorCode = int;  // above zero is a failure, below zero a warning
constexpr UErrorCode ICU无错 = 0, ICU缓冲不足 = 15;
constexpr int ICU正向 = 0;
constexpr int ICU最低版本 = 49, ICU最高版本 = 120;  // versions with plain-number suffixes

struct 转写库 {
  void* (*打开转写器)(const UChar* 标识, int32_t 标识长, int 方向, const UChar* 规则, int32_t 规则长, void* 解析错误,
                      UErrorCode* 状态);
  void (*转写)(const void* 转写器, UChar* 文本, int32_t* 文本长, int32_t 容量, int32_t 开始, int32_t* 界限,
               UErrorCode* 状态);
  UChar* (*自UTF8)(UChar* 目标, int32_t 容量, int32_t* 目标长, const char* 源, int32_t 源长, UErrorCode* 状态);
  char* (*至UTF8)(char* 目标, int32_t 容量, int32_t* 目标长, const UChar* 源, int32_t 源长, UErrorCode* 状态);
  void* 转写器;  // opened once and kept for the run
};

bool 失败(UErrorCode 状态) { return 状态 > ICU无错; }

// The library file: its unversioned name exists only with the development
// files installed, so the versioned names are tried too. 文件版本 is 0 when
// the name tells none.
void* 打开ICU(int* 文件版本) {
  *文件版本 = 0;
  if (void* 库 = dlopen("libicui18n.so", RTLD_LOCAL | RTLD_LAZY)) return 库;
  char 名字[32];
  for (int 版本 = ICU最高版本; 版本 >= ICU最低版本; --版本) {
    snprintf(名字, sizeof 名字, "libicui18n.so.%d", 版本);
    if (void* 库 = dlopen(名字, RTLD_LOCAL | RTLD_LAZY)) {
      *文件版本 = 版本;
      return 库;
    }
  }
  return nullptr;
}

void* 带后缀符号(void* 库, const char* 名字, int 版本) {
  if (版本 == 0) return dlsym(库, 名字);
  char 全名[64];
  snprintf(全名, sizeof 全名, "%s_%d", 名字, 版本);
  return dlsym(库, 全名);
}

// The version suffix of the library's symbols (0 for none): the one under
// which utrans_openU resolves, trying no suffix, the file's version, then
// every version.
bool 符号版本(void* 库, int 文件版本, int* 版本) {
  auto 试 = [&](int 候选) {
    if (!带后缀符号(库, "utrans_openU", 候选)) return false;
    *版本 = 候选;
    return true;
  };
  if (试(0) || (文件版本 && 试(文件版本))) return true;
  for (int 候选 = ICU最高版本; 候选 >= ICU最低版本; --候选)
    if (试(候选)) return true;
  return false;
}

template <class 函数>
bool 取符号(void* 库, const char* 名字, int 版本, 函数* 出) {
  *出 = reinterpret_cast<函数>(带后缀符号(库, 名字, 版本));
  return *出 != nullptr;
}

bool 加载转写库(转写库* 库) {
  int 文件版本 = 0, 版本 = 0;
  void* 句柄 = 打开ICU(&文件版本);
  // The conversions live in libicuuc, which libicui18n depends on: dlsym
  // finds them through the same handle.
  if (!句柄 || !符号版本(句柄, 文件版本, &版本) || !取符号(句柄, "utrans_openU", 版本, &库->打开转写器) ||
      !取符号(句柄, "utrans_transUChars", 版本, &库->转写) || !取符号(句柄, "u_strFromUTF8", 版本, &库->自UTF8) ||
      !取符号(句柄, "u_strToUTF8", 版本, &库->至UTF8))
    return false;
  static const UChar 标识[] = u"Any-Latin; NFD; [:Nonspacing Mark:] Remove; NFC";
  UErrorCode 状态 = ICU无错;
  库->转写器 = 库->打开转写器(标识, -1, ICU正向, nullptr, 0, nullptr, &状态);
  return !失败(状态) && 库->转写器;
}

// Transliterates 原文 (units of UTF-16) into a new buffer; a result longer
// than the first guess is redone from the original with the room ICU asks for.
UChar* 转写单元(const 转写库& 库, const UChar* 原文, int32_t 原长, int32_t* 结果长) {
  int64_t 容量 = int64_t{原长} * 4 + 16;
  for (int 尝试 = 0; 尝试 < 2 && 容量 <= INT32_MAX; ++尝试) {
    auto* 缓冲 = static_cast<UChar*>(malloc(static_cast<size_t>(容量) * sizeof(UChar)));
    if (!缓冲) return nullptr;
    memcpy(缓冲, 原文, static_cast<size_t>(原长) * sizeof(UChar));
    int32_t 长 = 原长, 界限 = 原长;
    UErrorCode 状态 = ICU无错;
    库.转写(库.转写器, 缓冲, &长, static_cast<int32_t>(容量), 0, &界限, &状态);
    if (!失败(状态)) {
      *结果长 = 长;
      return 缓冲;
    }
    free(缓冲);
    if (状态 != ICU缓冲不足) return nullptr;
    容量 = int64_t{长} + 1;
  }
  return nullptr;
}

bool 转UTF8(const 转写库& 库, const UChar* 单元, int32_t 单元数, 拉丁文* 出) {
  int32_t 字节数 = 0;
  UErrorCode 状态 = ICU无错;
  库.至UTF8(nullptr, 0, &字节数, 单元, 单元数, &状态);
  if (失败(状态) && 状态 != ICU缓冲不足) return false;
  char* 缓冲 = static_cast<char*>(malloc(static_cast<size_t>(字节数) + 1));
  if (!缓冲) return false;
  状态 = ICU无错;
  库.至UTF8(缓冲, 字节数 + 1, &字节数, 单元, 单元数, &状态);
  if (失败(状态)) {
    free(缓冲);
    return false;
  }
  *出 = {缓冲, static_cast<uint64_t>(字节数)};
  return true;
}

bool 转为拉丁文(const 转写库& 库, const char* 字节, uint64_t 长度, 拉丁文* 出) {
  if (长度 > static_cast<uint64_t>(INT32_MAX - 16) / 4) return false;  // beyond ICU's 32-bit lengths
  auto 字长 = static_cast<int32_t>(长度);
  // UTF-16 never needs more units than UTF-8 has bytes.
  auto* 原文 = static_cast<UChar*>(malloc((长度 + 1) * sizeof(UChar)));
  if (!原文) return false;
  int32_t 原长 = 0;
  UErrorCode 状态 = ICU无错;
  库.自UTF8(原文, 字长 + 1, &原长, 字节, 字长, &状态);
  int32_t 结果长 = 0;
  UChar* 结果 = 失败(状态) ? nullptr : 转写单元(库, 原文, 原长, &结果长);
  free(原文);
  if (!结果) return false;
  bool 成功 = 转UTF8(库, 结果, 结果长, 出);
  free(结果);
  return 成功;
}
#endif

// The process-wide state of the lazy load.
bool 已尝试加载;
bool 已加载;
转写库 平台转写;
bool 模拟加载失败;

const 转写库* 可用转写库() {
  if (!已尝试加载) {
    已尝试加载 = true;
    已加载 = 加载转写库(&平台转写);
  }
  return 已加载 && !模拟加载失败 ? &平台转写 : nullptr;
}

}  // namespace

锦码值 拼写转锦码值(const char* 字节, uint64_t 长度, bool 首字母) {
  拉丁文 拉丁;
  const 转写库* 库 = 可用转写库();
  if (库 && 转为拉丁文(*库, 字节, 长度, &拉丁)) {
    拼写过滤 过滤(拉丁.字节, 首字母);  // in place: the filter never writes ahead of its reading
    for (uint64_t k = 0; k < 拉丁.长度; ++k) 过滤.收(static_cast<unsigned char>(拉丁.字节[k]));
    拉丁.长度 = static_cast<uint64_t>(过滤.写处 - 拉丁.字节);
  } else {
    拉丁 = 后备拼写(字节, 长度, 首字母);
  }
  锦码值 结果 = 新堆串(拉丁.字节, 拉丁.长度);
  free(拉丁.字节);
  return 结果;
}

锦码值 锦码_字符串转无调拼音(锦码值 串) { return 拼写转锦码值(串字节(串), 串长(串), false); }

锦码值 锦码_字符串转拼音首字母(锦码值 串) { return 拼写转锦码值(串字节(串), 串长(串), true); }

void 拼音转写模拟加载失败(bool 是否) { 模拟加载失败 = 是否; }
