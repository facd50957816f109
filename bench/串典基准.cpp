// Insert, look up and update 1,000 keys in a string dictionary through the
// library's closures, beside the same work on std::map<std::string, int64_t>
// and, when lua5.4 is on PATH, on a Lua table. Prints nanoseconds per
// operation, the best of several rounds of each phase.
//
// The dictionary is an association list: an insertion is one cell, a lookup
// and an update are linear walks (an update walks twice and rebuilds up to
// the key), so its figures grow with the size where the peers' hardly do.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "基准公用.h"
#include "标准库/数据结构/字典术.h"

namespace 字典 = 标准库::数据结构::字典术;

static constexpr int64_t 键数 = 1000;
static constexpr int 轮数 = 20;

// The keys and the dictionaries live here between calls, where the collector
// finds them.
static 锦码值 键列, 满典, 新典;

// (keys): inserts (key i, i) for every key, into 空串典.
锦码体(插入各键体, 实参名(键们), 局部名(剩余, 序数, 典))
  局部(剩余) = 实参(键们);
  局部(序数) = 整数值(0);
  局部(典) = 字典::空串典;
  while (是缀(局部(剩余))) {
    调用(字典::串典插入, 局部(典));
    调用(结果(), 列头(局部(剩余)));
    调用(结果(), 局部(序数));
    局部(典) = 结果();
    局部(序数) = 整数值(整数(局部(序数)) + 1);
    局部(剩余) = 列尾(局部(剩余));
  }
  返回(局部(典));
锦码体结束

// (dictionary, keys): looks every key up; the result is the sum of the
// values found, so the work cannot be skipped.
锦码体(查找各键体, 实参名(典, 键们), 局部名(剩余, 和))
  局部(剩余) = 实参(键们);
  局部(和) = 整数值(0);
  while (是缀(局部(剩余))) {
    调用(字典::串典查找, 实参(典));
    调用(结果(), 列头(局部(剩余)));
    if (构造序号(结果()) == 可有序号) 局部(和) = 整数值(整数(局部(和)) + 整数(字段(结果(), 0)));
    局部(剩余) = 列尾(局部(剩余));
  }
  返回(局部(和));
锦码体结束

// (dictionary, keys): gives every key the value 1, one update after the
// other.
锦码体(更新各键体, 实参名(典, 键们), 局部名(剩余, 当前))
  局部(剩余) = 实参(键们);
  局部(当前) = 实参(典);
  while (是缀(局部(剩余))) {
    调用(字典::串典更新, 局部(当前));
    调用(结果(), 列头(局部(剩余)));
    调用(结果(), 整数值(1));
    局部(当前) = 结果();
    局部(剩余) = 列尾(局部(剩余));
  }
  返回(局部(当前));
锦码体结束

struct 三项 {
  double 插入, 查找, 更新;  // ns per operation
};

static double 每次纳秒(double 秒) { return 秒 * 1e9 / 键数; }

static std::string 第几键(int64_t i) { return "键" + std::to_string(i); }

static bool 串典各项(三项* 得) {
  std::vector<锦码值> 键们;
  for (int64_t i = 0; i < 键数; ++i) {
    std::string 键 = 第几键(i);
    键们.push_back(新堆串(键.data(), 键.size()));
  }
  键列 = 锦码_值转列(键们.data(), 键们.size());
  int64_t 和 = 0;
  得->插入 = 每次纳秒(最佳用时(轮数, [] { 满典 = 锦码_调用闭包(新函数<插入各键体>(), {键列}); }));
  得->查找 = 每次纳秒(最佳用时(轮数, [&] { 和 = 整数(锦码_调用闭包(新函数<查找各键体>(), {满典, 键列})); }));
  得->更新 = 每次纳秒(最佳用时(轮数, [] { 新典 = 锦码_调用闭包(新函数<更新各键体>(), {满典, 键列}); }));
  // Every key found once, and afterwards every key holds 1.
  bool 对 = 和 == 键数 * (键数 - 1) / 2;
  for (锦码值 格 = 字段(新典, 0); 是缀(格); 格 = 列尾(格)) 对 = 对 && 整数(元素(列头(格), 1)) == 1;
  return 对;
}

static bool 映射各项(三项* 得) {
  std::vector<std::string> 键们;
  for (int64_t i = 0; i < 键数; ++i) 键们.push_back(第几键(i));
  std::map<std::string, int64_t> 表;
  int64_t 和 = 0;
  得->插入 = 每次纳秒(最佳用时(轮数, [&] {
    表.clear();
    for (int64_t i = 0; i < 键数; ++i) 表.emplace(键们[i], i);
  }));
  得->查找 = 每次纳秒(最佳用时(轮数, [&] {
    和 = 0;
    for (const std::string& 键 : 键们) {
      auto 处 = 表.find(键);
      if (处 != 表.end()) 和 += 处->second;
    }
  }));
  得->更新 = 每次纳秒(最佳用时(轮数, [&] {
    for (const std::string& 键 : 键们) 表[键] = 1;
  }));
  return 和 == 键数 * (键数 - 1) / 2 && 表.size() == static_cast<size_t>(键数);
}

// The same three phases in Lua, timed by Lua itself; it prints the three
// figures in ns per operation on one line.
static const char Lua脚本[] = R"(
local n, rounds = 1000, 20
local keys = {}
for i = 0, n - 1 do keys[#keys + 1] = "键" .. i end
local function best(work)
  local b = math.huge
  for _ = 1, rounds do
    local t = os.clock(); work(); t = os.clock() - t
    if t < b then b = t end
  end
  return b * 1e9 / n
end
local t
local ins = best(function() t = {}; for i = 1, n do t[keys[i]] = i - 1 end end)
local sum
local look = best(function() sum = 0; for i = 1, n do sum = sum + t[keys[i]] end end)
local upd = best(function() for i = 1, n do t[keys[i]] = 1 end end)
assert(sum == n * (n - 1) // 2)
io.write(string.format("%.1f %.1f %.1f\n", ins, look, upd))
)";

static bool Lua各项(三项* 得) {
  std::string 命令 = std::string("lua5.4 -e '") + Lua脚本 + "' 2>/dev/null";
  FILE* 管 = popen(命令.c_str(), "r");
  if (!管) return false;
  int 读到 = fscanf(管, "%lf %lf %lf", &得->插入, &得->查找, &得->更新);
  return pclose(管) == 0 && 读到 == 3;
}

static void 打印(const char* 名, const 三项& 项) {
  printf("插入 %8.1f  查找 %8.1f  更新 %8.1f  %s\n", 项.插入, 项.查找, 项.更新, 名);
}

int main(int argc, char** argv) {
  启动基准运行时(argc, argv);
  锦码_登记垃圾回收根(静态对象指针(&键列));
  锦码_登记垃圾回收根(静态对象指针(&满典));
  锦码_登记垃圾回收根(静态对象指针(&新典));

  三项 典项, 映射项, Lua项;
  if (!串典各项(&典项) || !映射各项(&映射项)) {
    fprintf(stderr, "结果不对\n");
    return 1;
  }
  printf("%lld 个键，每项取 %d 轮中最快的一轮，纳秒/次：\n", static_cast<long long>(键数), 轮数);
  打印("串典", 典项);
  打印("std::map<std::string, int64_t>", 映射项);
  if (Lua各项(&Lua项))
    打印("Lua 5.4 表", Lua项);
  else
    printf("（lua5.4 不在 PATH 上或运行失败，略过 Lua 5.4 表）\n");
  printf("串典 / std::map：插入 %.1f 倍，查找 %.1f 倍，更新 %.1f 倍\n", 典项.插入 / 映射项.插入,
         典项.查找 / 映射项.查找, 典项.更新 / 映射项.更新);
  return 0;
}
