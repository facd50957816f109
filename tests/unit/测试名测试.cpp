// The names of the tests themselves: what ctest and --gtest_filter select by.
#include <algorithm>
#include <cctype>
#include <string>

#include "测试环境.h"

// A parameterised case without a name generator is called by its position
// (".../3"), which moves when a case is added, and is shown by a dump of its
// bytes, which differs in every build.
TEST(测试名, 参数化的例都有自己的名字) {
  const testing::UnitTest& 全部 = *testing::UnitTest::GetInstance();
  int 参数化例数 = 0;
  for (int i = 0; i < 全部.total_test_suite_count(); ++i) {
    const testing::TestSuite& 组 = *全部.GetTestSuite(i);
    for (int j = 0; j < 组.total_test_count(); ++j) {
      const testing::TestInfo& 例 = *组.GetTestInfo(j);
      if (!例.value_param()) continue;
      ++参数化例数;
      std::string 名 = 例.name();
      std::string 末段 = 名.substr(名.rfind('/') + 1);
      EXPECT_FALSE(std::all_of(末段.begin(), 末段.end(), [](unsigned char c) { return isdigit(c); }))
          << 组.name() << "." << 名;
      EXPECT_EQ(std::string(例.value_param()).find("-byte object"), std::string::npos) << 组.name() << "." << 名;
    }
  }
  EXPECT_GT(参数化例数, 0);
}
