// The stress build's checks: each fault a root mistake leaves in the heap,
// planted by hand, stops the next collection with a message naming the
// slot and the fault; a stale address read faults at once.
#include "测试环境.h"

namespace {

constexpr char 仅压力构建[] = "only the collector's stress build (-DQELUN_GC_STRESS=ON) verifies the heap";

struct 植入例 {
  const char* 标识;
  void (*植入)();
  const char* 消息;
  friend void PrintTo(const 植入例& 例, std::ostream* 流) { *流 << 例.标识; }
};

const 植入例 植入例表[] = {
    {"forwarding_value_left", [] { 测试根(0) = 转移地址值(锦码_当前分配指针); },
     "垃圾回收根 [0-9]+（载荷 0x[0-9a-f]+，标签 0x9）：转移地址值在回收之后仍然留着"},
    // A C++ copy kept across a collection, then stored where the collector
    // looks: the collector passes over an address outside the block it
    // collects, and so does not see it.
    {"stale_reference_stored",
     [] {
       测试根(0) = 新元组({整数值(1), 整数值(2)});
       锦码值 过期 = 测试根(0);
       锦码_强制垃圾回收();
       测试根(1) = 过期;
     },
     "垃圾回收根 [0-9]+（.*）：引用指向新块存活部分之外的堆地址"},
    // Copied first, the inner pair leaves a forwarding value inside the
    // outer tuple, which is copied after it.
    {"reference_into_an_object",
     [] {
       测试根(1) = 新元组({整数值(1), 整数值(2), 整数值(3), 整数值(4)});
       测试根(0) = 元组引用(&元素(测试根(1), 1), 2);
     },
     "新块槽 [0-9]+（载荷 0x[0-9a-f]+，标签 0x9）：转移地址值在回收之后仍然留着"},
    {"string_length_changed",
     [] {
       锦码值 s = 新堆串("abc", 3);
       测试根(0) = 堆串引用(槽址(s), 4 + 16);
     },
     "垃圾回收根 [0-9]+（.*）：所引用的字节串头所记的长度与引用所带的不符"},
    {"sizes_disagree",
     [] {
       测试根(0) = 新元组({整数值(1), 整数值(2), 整数值(3)});
       测试根(1) = 元组引用(槽址(测试根(0)), 2);
     },
     "垃圾回收根 [0-9]+（.*）：引用所带的对象大小 2 与垃圾回收根 [0-9]+的引用所带的 3 不同"},
    {"slot_above_allocation_pointer_written", [] { 锦码_当前分配指针[3] = 整数值(7); },
     "旧块分配指针之上的槽 3 不为零（载荷 0x7，标签 0x2）"},
};

class 堆校验 : public testing::TestWithParam<植入例> {};

TEST_P(堆校验, 植入的错误在下次回收时以消息中止) {
  if (!回收压力模式) GTEST_SKIP() << 仅压力构建;
  const 植入例& 例 = GetParam();
  EXPECT_EXIT(
      {
        例.植入();
        锦码_强制垃圾回收();
        exit(0);
      },
      testing::ExitedWithCode(1), 例.消息);
  测试根(0) = 空值();
  测试根(1) = 空值();
}

INSTANTIATE_TEST_SUITE_P(各种错误, 堆校验, testing::ValuesIn(植入例表), 按标识命名);

// A stale copy read, or written through (an address kept in an integer
// slot, say), after the collection that moved its object.
TEST(堆校验, 过期的引用一经读写立即出错) {
  if (!回收压力模式) GTEST_SKIP() << 仅压力构建;
  for (bool 写 : {false, true}) {
    EXPECT_DEATH(
        {
          测试根(0) = 新元组({整数值(1), 整数值(2)});
          锦码值 过期 = 测试根(0);
          锦码_强制垃圾回收();
          if (写) 元素(过期, 1) = 整数值(3);
          printf("%lld\n", static_cast<long long>(整数(元素(过期, 1))));
        },
        "访问了垃圾回收之后已封存的堆地址 0x[0-9a-f]+")
        << (写 ? "写" : "读");
  }
  测试根(0) = 空值();
}

}  // namespace
