// 发布连续自举包/入口: the release tool.
//
// `./ql发布连续自举包 --publish`, run at the root of the project's working
// copy, checks that the copy is on "qlbs", pushed and clean; builds and
// verifies the bootstrap bundle in a fresh workspace under /tmp; keeps one
// immutable copy per commit on the release "historical-bootstrap"; replaces
// the asset of "continuous-bootstrap" after backing it up, restoring the
// backup if the upload fails; and reports success only after the published
// bytes compare equal to the built archive. Any other command line prints the
// usage and exits with status 2. Every refusal and failed command ends the run
// through the outermost handler, status 1.
//
// From the moment the backup has arrived until the comparison is done,
// SIGINT, SIGTERM and SIGHUP are held back: the running command ends by
// itself (a client killed by the same Ctrl-C simply fails), the tool stops
// before its next step, puts the old asset back, and reports what state the
// release is in and where the backup lies. That one window is the only place
// where the tool handles an exception.
#include "入口.h"

#include "标准库/操作系统/子进程.h"
#include "标准库/操作系统/命令行参数.h"
#include "标准库/操作系统/文件系统.h"
#include "标准库/操作系统/路径.h"
#include "标准库/操作系统/进程.h"
#include "标准库/数据结构/字符串术.h"
#include "标准库/语言核心/异常.h"
#include "标准库/输入输出/笔.h"
#include "运行时支持库/服务/信号.h"
#include "运行时支持库/服务/进度行.h"

namespace 发布连续自举包::入口 {

using namespace 标准库::操作系统::子进程;
using namespace 标准库::操作系统::文件系统;
using 标准库::操作系统::命令行参数::获取参数;
using 标准库::操作系统::路径::路径合并;
using 标准库::操作系统::进程::退出;
using 标准库::数据结构::字符串术::串组合并;
using 标准库::数据结构::字符串术::串结尾是它吗;
using 标准库::数据结构::字符串术::串长度;
using 标准库::数据结构::字符串术::字符串相等吗;
using 标准库::数据结构::字符串术::是子字符串吗;
using 标准库::数据结构::字符串术::获取子字符串;
using 标准库::数据结构::字符串术::间合;
using 标准库::语言核心::异常::尝试运行;
using 标准库::输入输出::笔::打印行;
using 标准库::输入输出::笔::标准错误打印行;

// The list of the given values (texts, here), built without a call.
static 锦码值 列(std::initializer_list<锦码值> 值们) { return 锦码_值转列(值们.begin(), 值们.size()); }

// Fixed names of the release.
static 锦码值 仓库() { return 静态串("qelun-lang/qelun"); }
static 锦码值 连续发布() { return 静态串("continuous-bootstrap"); }
static 锦码值 历史发布() { return 静态串("historical-bootstrap"); }
static 锦码值 资产名() { return 静态串("qelun-bootstrap-bundle.tar.gz"); }
// The replacing upload: a step of its own, whose failure is handled here.
static 锦码值 上传步骤() { return 静态串("发布新的 continuous-bootstrap 资产"); }

// ---------------------------------------------------------------------------
// Command helpers
// ---------------------------------------------------------------------------
// text without one trailing line feed.
锦码体(去除末尾换行体, 实参名(文字), 局部名())
  调用多(串结尾是它吗, 静态串("\n"), 实参(文字));
  if (!真(结果())) 返回(实参(文字));
  调用(串长度, 实参(文字));
  尾调用多(获取子字符串, 整数值(0), 整数值(整数(结果()) - 1), 实参(文字));
锦码体结束

// prefix, then both captured outputs of a command, labelled.
锦码体(命令失败文字体, 实参名(前缀, 输出三元组), 局部名())
  尾调用(串组合并, 列({实参(前缀), 静态串("\n标准输出："), 元素(实参(输出三元组), 1), 静态串("\n错误输出："),
                       元素(实参(输出三元组), 2)}));
锦码体结束

// A query: the command's standard output less one trailing line feed, or an
// exception carrying both outputs.
锦码体(取得命令输出体, 实参名(命令, 参数), 局部名(输出))
  调用多(获取输出, 实参(命令), 实参(参数));
  局部(输出) = 结果();
  if (真(元素(局部(输出), 0))) 尾调用(去除末尾换行, 元素(局部(输出), 1));
  调用(串组合并, 列({静态串("命令执行失败："), 实参(命令)}));
  调用多(命令失败文字, 结果(), 局部(输出));
  抛出事故(结果());
锦码体结束

// A release step: its heading on standard output, the command reported on
// standard error by 成功运行并打印结果, which raises when it fails. The step
// names its command, so that a long one shows its live line on a terminal.
锦码体(运行发布步骤体, 实参名(描述, 命令, 参数), 局部名())
  调用(串组合并, 列({静态串("==> "), 实参(描述)}));
  调用(打印行, 结果());
  锦码_命名下一条捕获命令(实参(描述));
  调用多(成功运行并打印结果, 实参(命令), 实参(参数));
  返回(空值());
锦码体结束

// ---------------------------------------------------------------------------
// Repository preconditions
// ---------------------------------------------------------------------------
锦码体(要求仓库状态体, 实参名(无), 局部名(分支或状态, 本地提交, 远端提交, 是根目录))
  // At the root of the working copy: both tests are made, in this order. The
  // kind tests stop the program on a path they cannot examine, so a missing
  // path fails its test without one.
  调用(路径存在, 静态串("锦码编译器/入口。锦"));
  局部(是根目录) = 结果();
  if (真(局部(是根目录))) {
    调用(路径是普通文件, 静态串("锦码编译器/入口。锦"));
    局部(是根目录) = 结果();
  }
  调用(路径存在, 静态串(".git"));
  if (真(结果())) 调用(路径是文件夹, 静态串(".git"));
  if (!(真(局部(是根目录)) && 真(结果()))) 抛出事故(静态串("请从锦码仓库根目录运行本工具"));

  调用多(取得命令输出, 静态串("git"), 列({静态串("branch"), 静态串("--show-current")}));
  局部(分支或状态) = 结果();
  调用多(字符串相等吗, 局部(分支或状态), 静态串("qlbs"));
  if (!真(结果())) {
    调用(串组合并, 列({静态串("只允许从 qlbs 分支发布，当前分支为："), 局部(分支或状态)}));
    抛出事故(结果());
  }

  调用多(运行发布步骤, 静态串("更新远端 qlbs 引用"), 静态串("git"),
         列({静态串("fetch"), 静态串("origin"), 静态串("qlbs")}));

  调用多(取得命令输出, 静态串("git"), 列({静态串("rev-parse"), 静态串("HEAD")}));
  局部(本地提交) = 结果();
  调用多(取得命令输出, 静态串("git"), 列({静态串("rev-parse"), 静态串("origin/qlbs")}));
  局部(远端提交) = 结果();
  调用多(字符串相等吗, 局部(本地提交), 局部(远端提交));
  if (!真(结果())) {
    调用(串组合并,
         列({静态串("当前提交尚未推送到 origin/qlbs：\n当前："), 局部(本地提交), 静态串("\n远端："), 局部(远端提交)}));
    抛出事故(结果());
  }

  调用多(取得命令输出, 静态串("git"),
         列({静态串("status"), 静态串("--porcelain"), 静态串("--untracked-files=normal")}));
  局部(分支或状态) = 结果();
  调用多(字符串相等吗, 局部(分支或状态), 静态串(""));
  if (!真(结果())) {
    调用(串组合并, 列({静态串("存在尚未提交的已跟踪改动，拒绝发布：\n"), 局部(分支或状态)}));
    抛出事故(结果());
  }
  返回(局部(本地提交));
锦码体结束

// ---------------------------------------------------------------------------
// Backup, upload and rollback
// ---------------------------------------------------------------------------
// The arguments of gh that put the backup back on the release.
static 锦码值 恢复参数(锦码值 备份) {
  return 列({静态串("release"), 静态串("upload"), 连续发布(), 备份, 静态串("--clobber"), 静态串("--repo"), 仓库()});
}

// backup, heading when restored, heading when not, details after the heading:
// one upload of the backup, then the text that ends the run. Either way it
// says where the backup lies; when the restore failed, also its outputs and
// the command that restores by hand.
锦码体(回滚并说明体, 实参名(备份, 恢复时标题, 未恢复时标题, 细节), 局部名(恢复结果, 回滚失败文字))
  调用多(获取输出, 静态串("gh"), 恢复参数(实参(备份)));
  局部(恢复结果) = 结果();
  if (真(元素(局部(恢复结果), 0)))
    尾调用(串组合并, 列({实参(恢复时标题), 实参(细节), 静态串("\n旧资产备份保存在："), 实参(备份)}));
  调用多(命令失败文字, 静态串("回滚失败"), 局部(恢复结果));
  局部(回滚失败文字) = 结果();
  调用多(间合, 静态串(" "), 恢复参数(实参(备份)));
  尾调用(串组合并, 列({实参(未恢复时标题), 实参(细节), 静态串("\n自动恢复旧资产也失败："), 局部(回滚失败文字),
                       静态串("\n旧资产备份保存在："), 实参(备份), 静态串("\n手动恢复命令：gh "), 结果()}));
锦码体结束

// The text that ends a run whose upload failed, after one attempt to upload
// the backup again.
锦码体(上传失败并尝试回滚体, 实参名(备份, 上传结果), 局部名())
  调用多(命令失败文字, 静态串(""), 实参(上传结果));
  尾调用体(回滚并说明体, 实参(备份), 静态串("发布新资产失败；旧资产已经自动恢复"), 静态串("发布新资产失败"), 结果());
锦码体结束

// The opening of every report of a run stopped by a signal, then 后文.
static 锦码值 中断说明(锦码值 信号名, 锦码值 后文) {
  return 列({静态串("收到信号 "), 信号名, 静态串("，中止发布。\n"), 后文});
}

// backup, details: nothing when no signal has arrived; otherwise, the new
// asset being up, the old one is put back and the run ends with the report.
锦码体(中断则回滚体, 实参名(备份, 细节), 局部名(信号名, 恢复时标题))
  局部(信号名) = 锦码_收到的终止信号();
  if (串长(局部(信号名)) == 0) 返回(空值());
  调用(串组合并, 中断说明(局部(信号名), 静态串("新资产已经上传，发布没有完成；旧资产已经自动恢复")));
  局部(恢复时标题) = 结果();
  调用(串组合并, 中断说明(局部(信号名), 静态串("新资产已经上传，发布没有完成")));
  调用体(回滚并说明体, 实参(备份), 局部(恢复时标题), 结果(), 实参(细节));
  抛出事故(结果());
锦码体结束

// A release step held as its closure's captures, run on the null value.
锦码体(已捕获的发布步骤体, 实参名(元), 局部名(), 捕获名(描述, 程序, 参数))
  尾调用多(运行发布步骤, 捕获(描述), 捕获(程序), 捕获(参数));
锦码体结束

// A failed step inside the window: killed by the signal that stops the run,
// it is reported with the rollback; otherwise it ends the run as it would
// anywhere else.
锦码体(窗口内步骤失败体, 实参名(失败文字), 局部名(), 捕获名(备份))
  调用(串组合并, 列({静态串("\n"), 实参(失败文字)}));
  调用体(中断则回滚体, 捕获(备份), 结果());
  抛出事故(实参(失败文字));
锦码体结束

// backup, then a release step's description, program and arguments: the
// step, and the stop before the next one when a signal has arrived.
锦码体(窗口内发布步骤体, 实参名(备份, 描述, 程序, 参数), 局部名())
  调用多(尝试运行, 新闭包<已捕获的发布步骤体>(实参(描述), 实参(程序), 实参(参数)),
         新闭包<窗口内步骤失败体>(实参(备份)));
  尾调用体(中断则回滚体, 实参(备份), 静态串(""));
锦码体结束

// ---------------------------------------------------------------------------
// The publish operation
// ---------------------------------------------------------------------------
锦码体(发布体, 实参名(无),
       局部名(当前提交, 临时目录, 种子编译器路径, 自举包目录, 重建验证目录, 发布包路径, 备份目录, 备份包路径, 核验目录,
              核验包路径, 历史资产名, 历史包路径, 资产列表, 上传结果, 暂存))
  调用(要求仓库状态适合发布, 空值());
  局部(当前提交) = 结果();

  // The workspace and every path in it, before anything is printed.
  调用多(取得命令输出, 静态串("mktemp"), 列({静态串("-d"), 静态串("/tmp/qelun-continuous-bootstrap.XXXXXX")}));
  局部(临时目录) = 结果();
  调用(获取当前路径, 空值());
  调用多(路径合并, 结果(), 静态串("ql3_bs"));
  局部(种子编译器路径) = 结果();
  调用多(路径合并, 局部(临时目录), 静态串("ql-bootstrap"));
  局部(自举包目录) = 结果();
  调用多(路径合并, 局部(临时目录), 静态串("重建验证"));
  局部(重建验证目录) = 结果();
  调用多(路径合并, 局部(临时目录), 资产名());
  局部(发布包路径) = 结果();
  调用多(路径合并, 局部(临时目录), 静态串("发布前备份"));
  局部(备份目录) = 结果();
  调用多(路径合并, 局部(备份目录), 资产名());
  局部(备份包路径) = 结果();
  调用多(路径合并, 局部(临时目录), 静态串("发布后核验"));
  局部(核验目录) = 结果();
  调用多(路径合并, 局部(核验目录), 资产名());
  局部(核验包路径) = 结果();

  调用(串组合并, 列({静态串("将发布提交："), 局部(当前提交)}));
  调用(打印行, 结果());
  调用(串组合并, 列({静态串("临时及回滚目录："), 局部(临时目录)}));
  调用(打印行, 结果());

  // Build, export, rebuild from the portable sources on a copy, run the
  // rebuilt seeds, and pack the untouched export.
  调用多(运行发布步骤, 静态串("检查 GitHub 登录状态"), 静态串("gh"), 列({静态串("auth"), 静态串("status")}));
  调用多(运行发布步骤, 静态串("经锦构完成三级自举及固定点验证"), 静态串("make"),
         列({静态串("连续自举"), 静态串("锦构")}));
  调用多(运行发布步骤, 静态串("导出双种子自举包"), 静态串("./ql锦构"),
         列({静态串("自举包"), 静态串("--编译器"), 局部(种子编译器路径), 静态串("--输出"), 局部(自举包目录)}));
  调用多(运行发布步骤, 静态串("从可移植源码重建两个种子"), 静态串("cp"),
         列({静态串("-R"), 局部(自举包目录), 局部(重建验证目录)}));
  调用多(路径合并, 局部(重建验证目录), 静态串("构建.sh"));
  调用多(运行发布步骤, 静态串("验证副本，不把本机二进制混入发布包"), 结果(), 罄值());
  调用多(路径合并, 局部(重建验证目录), 静态串("ql_bs_stable"));
  调用多(运行发布步骤, 静态串("检查种子编译器"), 结果(), 列({静态串("--version")}));
  调用多(路径合并, 局部(重建验证目录), 静态串("ql锦构_stable"));
  调用多(运行发布步骤, 静态串("检查种子锦构"), 结果(), 列({静态串("-h")}));
  调用多(运行发布步骤, 静态串("压缩可移植自举包"), 静态串("env"),
         列({静态串("COPYFILE_DISABLE=1"), 静态串("tar"), 静态串("--no-xattrs"), 静态串("-czf"), 局部(发布包路径),
             静态串("-C"), 局部(临时目录), 静态串("ql-bootstrap")}));

  // One immutable copy per commit, uploaded once and never replaced.
  调用(串组合并, 列({静态串("bootstrap-bundle-"), 局部(当前提交), 静态串(".tar.gz")}));
  局部(历史资产名) = 结果();
  调用多(路径合并, 局部(临时目录), 局部(历史资产名));
  局部(历史包路径) = 结果();
  调用多(取得命令输出, 静态串("gh"),
         列({静态串("release"), 静态串("view"), 历史发布(), 静态串("--repo"), 仓库(), 静态串("--json"),
             静态串("assets"), 静态串("--jq"), 静态串(".assets[].name")}));
  局部(资产列表) = 结果();
  调用多(是子字符串吗, 局部(历史资产名), 局部(资产列表));
  if (!真(结果())) {
    调用多(运行发布步骤, 静态串("保存不可变历史资产"), 静态串("cp"), 列({局部(发布包路径), 局部(历史包路径)}));
    调用多(运行发布步骤, 静态串("发布不可变历史资产"), 静态串("gh"),
           列({静态串("release"), 静态串("upload"), 历史发布(), 局部(历史包路径), 静态串("--repo"), 仓库()}));
  }

  // Back up the served asset, then replace it; restore it if that fails or a
  // signal asks the run to stop before the new asset has been verified.
  调用多(运行发布步骤, 静态串("创建远端资产备份目录"), 静态串("mkdir"), 列({静态串("-p"), 局部(备份目录)}));
  调用多(运行发布步骤, 静态串("下载当前 continuous-bootstrap 资产作为回滚备份"), 静态串("gh"),
         列({静态串("release"), 静态串("download"), 连续发布(), 静态串("--pattern"), 资产名(), 静态串("--dir"),
             局部(备份目录), 静态串("--clobber"), 静态串("--repo"), 仓库()}));
  锦码_推迟终止信号();
  调用(串组合并, 列({静态串("==> "), 上传步骤()}));
  调用(打印行, 结果());
  锦码_命名下一条捕获命令(上传步骤());
  调用多(获取输出, 静态串("gh"),
         列({静态串("release"), 静态串("upload"), 连续发布(), 局部(发布包路径), 静态串("--clobber"), 静态串("--repo"),
             仓库()}));
  局部(上传结果) = 结果();
  if (!真(元素(局部(上传结果), 0))) {
    调用多(上传失败并尝试回滚, 局部(备份包路径), 局部(上传结果));
    局部(暂存) = 锦码_收到的终止信号();
    if (串长(局部(暂存)) != 0) 调用(串组合并, 中断说明(局部(暂存), 结果()));
    抛出事故(结果());
  }
  调用(打印行, 元素(局部(上传结果), 1));
  调用(标准错误打印行, 元素(局部(上传结果), 2));
  调用体(中断则回滚体, 局部(备份包路径), 静态串(""));

  // Success only once the served bytes are the built bytes.
  调用体(窗口内发布步骤体, 局部(备份包路径), 静态串("创建发布后核验目录"), 静态串("mkdir"),
         列({静态串("-p"), 局部(核验目录)}));
  调用体(窗口内发布步骤体, 局部(备份包路径), 静态串("重新下载已发布资产"), 静态串("gh"),
         列({静态串("release"), 静态串("download"), 连续发布(), 静态串("--pattern"), 资产名(), 静态串("--dir"),
             局部(核验目录), 静态串("--clobber"), 静态串("--repo"), 仓库()}));
  调用体(窗口内发布步骤体, 局部(备份包路径), 静态串("逐字节核验远端资产"), 静态串("cmp"),
         列({局部(发布包路径), 局部(核验包路径)}));
  // A signal that came during the comparison keeps the window open for the
  // rollback; otherwise the signals have their default effect again.
  锦码_结束推迟终止信号();
  调用体(中断则回滚体, 局部(备份包路径), 静态串(""));
  调用(打印行, 静态串("continuous-bootstrap 资产发布并核验成功。"));
  调用(串组合并, 列({静态串("如需回滚，旧资产保存在："), 局部(备份包路径)}));
  调用(打印行, 结果());
  返回(空值());
锦码体结束

// ---------------------------------------------------------------------------
// Command line
// ---------------------------------------------------------------------------
锦码体(打印用法体, 实参名(无), 局部名())
  尾调用(标准错误打印行, 静态串("用法：\n  ./ql锦构 构建 发布连续自举包\n  ./ql发布连续自举包 --publish\n"));
锦码体结束

// The one fallback of every command line but "--publish".
锦码体(用法并退出体, 实参名(无), 局部名())
  调用(打印用法, 空值());
  尾调用(退出, 整数值(2));
锦码体结束

锦码体(顶层表达式体, 实参名(无), 局部名(参数列, 用法并退出))
  局部(用法并退出) = 新闭包<用法并退出体>();
  调用(获取参数, 空值());
  局部(参数列) = 结果();
  if (!是缀(局部(参数列)) || 是缀(列尾(局部(参数列)))) 尾调用(局部(用法并退出), 空值());
  调用多(字符串相等吗, 列头(局部(参数列)), 静态串("--publish"));
  if (!真(结果())) 尾调用(局部(用法并退出), 空值());
  尾调用(发布连续自举包, 空值());
锦码体结束

登记锦码模块(发布连续自举包_入口_各定义);

}  // namespace 发布连续自举包::入口
