"""What a run of the release tool writes, step by step, and how to check it.

`Plan` knows the publish sequence for one sandbox, workspace and commit: the
heading of every step, its argument vector, and the lines between. From it a
test gets the exact standard output expected up to a given point, and the list
of items expected on standard error, which `check_stderr` matches against what
the tool wrote.

Standard error of a step is the echo block

    <program> <arguments joined by spaces>␠␠
    标准输出：<captured standard output>
    错误输出：<captured standard error>

and a run that fails ends with the outermost handler's report or a fatal
message. The captured outputs are not known beforehand (git's, for one), so
`check_stderr` extracts them, checks everything around them byte for byte, and
returns them for the test to compare where it knows them.
"""

import re

from sandbox import ASSET, CONTINUOUS, GH_REPO, HISTORICAL

HANDLER_HEAD = "未捕捉的锦码异常：\n尝试打印异常值（打印过程也可能失败）：\n"
SUCCESS_LINE = "continuous-bootstrap 资产发布并核验成功。"
ROLLBACK_LINE = "如需回滚，旧资产保存在："
UPLOAD_HEADING = "发布新的 continuous-bootstrap 资产"

# Collector trace of one collection, written while QL_GC_DEBUG_FLAG=1.
_PTR = r"(?:0x[0-9a-f]+|\(nil\))"
GC_TRACE_LINE = re.compile(
    r"第 \d+ 次垃圾回收，当前堆偏移 -?\d+。"
    r"垃圾回收完成：\d+ 个存活槽位，原共 \d+ 个槽位（每槽十六字节）。"
    rf"新堆 {_PTR} 至 {_PTR}，大小 \d+；旧堆 {_PTR} 至 {_PTR}，大小 \d+。\n")


def echo_line(argv):
    """The line a step writes on standard error before its command runs."""
    return argv[0] + " " + " ".join(argv[1:]) + "  \n"


def step_failure_text(argv, out, err):
    """The exception text of a failed step."""
    return ("命令执行失败" + argv[0] + " " + " ".join(argv[1:])
            + "\n标准输出：" + out + "\n错误输出：" + err)


def failure_text(prefix, out, err):
    """A prefix with a command's two outputs, as the tool quotes them."""
    return prefix + "\n标准输出：" + out + "\n错误输出：" + err


def backup_note(backup):
    """How every rollback report ends: where the old asset lies."""
    return "\n旧资产备份保存在：" + backup


def manual_restore_note(backup):
    """How a report ends when the restore failed too: the backup and the command that restores it."""
    return (backup_note(backup) + "\n手动恢复命令：gh release upload " + CONTINUOUS + " " + backup
            + " --clobber --repo " + GH_REPO)


def restore_failed_text(upload_out, upload_err, restore_out, restore_err, backup):
    """The exception text of a failed upload whose restore failed too."""
    return (failure_text("发布新资产失败", upload_out, upload_err) + "\n自动恢复旧资产也失败："
            + failure_text("回滚失败", restore_out, restore_err) + manual_restore_note(backup))


def interrupted(signal_name, text):
    """The exception text of a run stopped by a signal, `text` saying what became of the release."""
    return f"收到信号 {signal_name}，中止发布。\n" + text


# What an interrupted run says once the new asset was up.
UPLOADED_NOT_FINISHED = "新资产已经上传，发布没有完成"
RESTORED = "；旧资产已经自动恢复"


def uncaught_report(text):
    return HANDLER_HEAD + text + "\n"


def spawn_failure(program, reason):
    """What the runtime writes when a program cannot be started."""
    return f"派生子进程失败： {program}: {reason}\n派生子进程失败\n"


# ---------------------------------------------------------------------------
# Items expected on standard error

class Echo:
    """A step's echo block; its captured outputs are extracted."""

    def __init__(self, key, argv):
        self.key = key
        self.argv = list(argv)

    def head(self):
        return echo_line(self.argv)


class Raw:
    """Text written as it is."""

    def __init__(self, text):
        self.text = text

    def head(self):
        return self.text


class Block:
    def __init__(self, key, argv, out, err):
        self.key, self.argv, self.out, self.err = key, argv, out, err

    def __repr__(self):
        return f"Block({self.key!r}, out={self.out[:60]!r}, err={self.err[:60]!r})"


# How the run ends, after the last item.
class Ends:
    def __init__(self, kind, text=None):
        self.kind, self.text = kind, text


ENDS_CLEANLY = Ends("clean")
STEP_FAILS = Ends("step-failed")        # the report of the last echo block's failure


def ends_uncaught(text):
    return Ends("uncaught", text)


def ends_fatal(text):
    return Ends("fatal", text)


def _context(text, pos, width=160):
    return repr(text[max(0, pos - 40):pos]) + " ▶ " + repr(text[pos:pos + width])


def check_stderr(stderr, items, ends):
    """Matches `stderr` (text) against `items` and `ends`; returns the echo blocks.

    Raises AssertionError naming the first place where the two part.
    """
    blocks = []
    pos = 0

    def expect(text, what):
        nonlocal pos
        if not stderr.startswith(text, pos):
            raise AssertionError(f"standard error: expected {what} {text!r}\n  at: {_context(stderr, pos)}")
        pos += len(text)

    if ends.kind == "uncaught" or ends.kind == "step-failed":
        final_head = HANDLER_HEAD
    elif ends.kind == "fatal":
        final_head = ends.text
    else:
        final_head = None

    def following(j):
        """What directly follows a block ended before items[j]: the raw texts
        up to the next echo line or the end, with that line or final head;
        and whether it ends standard error. The raw texts alone would be
        ambiguous: an empty line after a block whose error output ends in a
        line feed."""
        raw = ""
        while j < len(items) and isinstance(items[j], Raw):
            raw += items[j].text
            j += 1
        if j < len(items):
            return raw + items[j].head(), False
        if final_head is None:
            return raw, True
        return raw + final_head, False

    for i, item in enumerate(items):
        if isinstance(item, Raw):
            expect(item.text, "text")
            continue
        expect(item.head(), "echo line")
        expect("标准输出：", "label")
        j = stderr.find("\n错误输出：", pos)
        if j < 0:
            raise AssertionError(f"standard error: no 错误输出 label after {item.key}\n  at: {_context(stderr, pos)}")
        out = stderr[pos:j]
        pos = j + len("\n错误输出：")
        nxt, at_end = following(i + 1)
        if at_end:
            k = len(stderr) - len(nxt) - 1
            if not stderr.endswith("\n" + nxt) or k < pos:
                raise AssertionError(f"standard error: {item.key} block not ended by a line feed and {nxt!r}"
                                     f"\n  at: {_context(stderr, pos)}")
        else:
            k = stderr.find("\n" + nxt, pos)
            if k < 0:
                raise AssertionError(
                    f"standard error: after the {item.key} block expected {nxt!r}\n  at: {_context(stderr, pos)}")
        err = stderr[pos:k]
        pos = k
        expect("\n", "line feed")
        blocks.append(Block(item.key, item.argv, out, err))

    rest = stderr[pos:]
    if ends.kind == "clean":
        expected_rest = ""
    elif ends.kind == "step-failed":
        if not blocks:
            raise AssertionError("a step failure needs an echo block before it")
        last = blocks[-1]
        expected_rest = uncaught_report(step_failure_text(last.argv, last.out, last.err))
    elif ends.kind == "uncaught":
        expected_rest = uncaught_report(ends.text)
    else:
        expected_rest = ends.text
    if rest != expected_rest:
        raise AssertionError(f"standard error ends with\n  {rest!r}\nexpected\n  {expected_rest!r}")
    return blocks


def strip_gc_trace(stderr):
    """Removes the collector's trace lines; returns (rest, number of lines removed)."""
    return GC_TRACE_LINE.subn("", stderr)


# ---------------------------------------------------------------------------
# The publish sequence

STEP_HEADINGS = {
    "fetch": "更新远端 qlbs 引用",
    "login": "检查 GitHub 登录状态",
    "make": "经锦构完成三级自举及固定点验证",
    "export": "导出双种子自举包",
    "copy": "从可移植源码重建两个种子",
    "rebuild": "验证副本，不把本机二进制混入发布包",
    "seed_compiler": "检查种子编译器",
    "seed_tool": "检查种子锦构",
    "pack": "压缩可移植自举包",
    "hist_copy": "保存不可变历史资产",
    "hist_upload": "发布不可变历史资产",
    "backup_dir": "创建远端资产备份目录",
    "backup": "下载当前 continuous-bootstrap 资产作为回滚备份",
    "verify_dir": "创建发布后核验目录",
    "verify_download": "重新下载已发布资产",
    "cmp": "逐字节核验远端资产",
}


class Plan:
    """The publish sequence of one run: `work` the repository root, `ws` the workspace."""

    def __init__(self, work, ws, commit, historical=True):
        self.work, self.ws, self.commit = str(work), ws, commit
        self.historical = historical
        ws = self.ws
        hist = f"{ws}/bootstrap-bundle-{commit}.tar.gz"
        self.archive = f"{ws}/{ASSET}"
        self.historical_copy = hist
        self.backup = f"{ws}/发布前备份/{ASSET}"
        self.verify = f"{ws}/发布后核验/{ASSET}"
        self.argv = {
            "fetch": ["git", "fetch", "origin", "qlbs"],
            "login": ["gh", "auth", "status"],
            "make": ["make", "连续自举", "锦构"],
            "export": ["./ql锦构", "自举包", "--编译器", f"{self.work}/ql3_bs", "--输出", f"{ws}/ql-bootstrap"],
            "copy": ["cp", "-R", f"{ws}/ql-bootstrap", f"{ws}/重建验证"],
            "rebuild": [f"{ws}/重建验证/构建.sh"],
            "seed_compiler": [f"{ws}/重建验证/ql_bs_stable", "--version"],
            "seed_tool": [f"{ws}/重建验证/ql锦构_stable", "-h"],
            "pack": ["env", "COPYFILE_DISABLE=1", "tar", "--no-xattrs", "-czf", self.archive,
                     "-C", ws, "ql-bootstrap"],
            "hist_copy": ["cp", self.archive, hist],
            "hist_upload": ["gh", "release", "upload", HISTORICAL, hist, "--repo", GH_REPO],
            "backup_dir": ["mkdir", "-p", f"{ws}/发布前备份"],
            "backup": ["gh", "release", "download", CONTINUOUS, "--pattern", ASSET,
                       "--dir", f"{ws}/发布前备份", "--clobber", "--repo", GH_REPO],
            "verify_dir": ["mkdir", "-p", f"{ws}/发布后核验"],
            "verify_download": ["gh", "release", "download", CONTINUOUS, "--pattern", ASSET,
                                "--dir", f"{ws}/发布后核验", "--clobber", "--repo", GH_REPO],
            "cmp": ["cmp", self.archive, self.verify],
        }
        self.upload_argv = ["release", "upload", CONTINUOUS, self.archive, "--clobber", "--repo", GH_REPO]
        self.restore_argv = ["release", "upload", CONTINUOUS, self.backup, "--clobber", "--repo", GH_REPO]

    def sequence(self):
        """Every event of a successful run, in order: step keys, "info", "upload", "success"."""
        seq = ["fetch", "info", "login", "make", "export", "copy", "rebuild",
               "seed_compiler", "seed_tool", "pack"]
        if self.historical:
            seq += ["hist_copy", "hist_upload"]
        seq += ["backup_dir", "backup", "upload", "verify_dir", "verify_download", "cmp", "success"]
        return seq

    def _events(self, until):
        seq = self.sequence()
        if until is None:
            return seq
        return seq[:seq.index(until) + 1]

    def stdout(self, until=None, upload=None):
        """Standard output of a run that gets as far as the heading of `until` (None: to success).

        `upload` is the GhCall of the successful replacing upload, whose
        standard output the tool prints.
        """
        out = []
        for ev in self._events(until):
            if ev == "info":
                out.append(f"将发布提交：{self.commit}\n临时及回滚目录：{self.ws}\n")
            elif ev == "upload":
                out.append(f"==> {UPLOAD_HEADING}\n")
                if upload is not None:
                    out.append(upload.stdout + "\n")
            elif ev == "success":
                out.append(f"{SUCCESS_LINE}\n{ROLLBACK_LINE}{self.backup}\n")
            else:
                out.append(f"==> {STEP_HEADINGS[ev]}\n")
        return "".join(out)

    def stderr_items(self, until=None, upload=None):
        """Standard-error items of the run up to `until`; the step `until` itself gets its echo block."""
        items = []
        for ev in self._events(until):
            if ev in ("info", "success"):
                continue
            if ev == "upload":
                if upload is not None:
                    items.append(Raw(upload.stderr + "\n"))
                continue
            items.append(Echo(ev, self.argv[ev]))
        return items
