#include "字符测试辅助.h"
#include "标准库/数据结构/字符串术.h"
#include "运行时支持库/服务/拼音.h"

namespace 术 = 标准库::数据结构::字符串术;

namespace {

struct 转写例 {
  std::string 原文, 全拼, 首字母;
};

void 核对(const std::vector<转写例>& 例们) {
  for (const 转写例& e : 例们) {
    EXPECT_EQ(文本(应用(术::字符串转无调拼音, {串(e.原文)})), e.全拼) << e.原文;
    EXPECT_EQ(文本(应用(术::字符串转拼音首字母, {串(e.原文)})), e.首字母) << e.原文;
  }
}

// Runs the fallback for the extent of a test.
struct 模拟加载失败 {
  模拟加载失败() { 拼音转写模拟加载失败(true); }
  ~模拟加载失败() { 拼音转写模拟加载失败(false); }
};

}  // namespace

TEST(拼音, 平台转写) {
  核对({{"中文", "zhongwen", "zw"},
        {"Hello World 2024", "helloworld2024", "hw2"},
        {"Hello 世界 42", "helloshijie42", "hsj4"},
        {"Crème brûlée", "cremebrulee", "cb"},
        {"", "", ""}});
}

TEST(拼音, 无平台转写时只留阿斯基字母数字) {
  模拟加载失败 失败;
  核对({{"Hello 世界 42", "hello42", "h4"},
        {"中文", "", ""},
        {"Hello World 2024", "helloworld2024", "hw2"},
        {"a世b", "ab", "ab"},         // a skipped sequence separates words
        {"\x80x-y", "xy", "xy"},      // a stray continuation byte is one byte
        {"ab\xE4\xB8", "ab", "a"}});  // a sequence cut short by the end
}
