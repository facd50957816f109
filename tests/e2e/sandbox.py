"""A throwaway world for real runs of the release tool.

A `Sandbox` lays out, in a fresh folder under /tmp:

    origin.git/   bare repository, the remote "origin" of work/
    work/         working copy on branch "qlbs", pushed and clean: a miniature
                  锦码 repository whose Makefile, build tool and bundle are
                  small shell scripts standing in for the real bootstrap
    bin/          put first on PATH: the GitHub client `gh`
    shims/        next on PATH: a mktemp that notes the workspaces it makes
    tmp/          TMPDIR of every program run in the sandbox
    releases/     the releases that `gh` serves, one folder per tag
    control/      fault switches of `gh`
    gh-calls.log  one line per `gh` call

The GitHub side sits behind `ReleaseBackend`: the default `FakeGh` is the
stand-in client of fake_gh.py working on releases/; another backend (the real
client talking to a local emulated GitHub) provides the same methods.

Every run of the tool makes a workspace /tmp/qelun-continuous-bootstrap.XXXXXX
and never deletes it; `run_tool` notes each one and `cleanup` removes them.
A run's workspaces are those the sandbox's mktemp noted during it and the one
it printed, never whatever else appears under /tmp: other runs on the machine
(another publish, another checkout's tests) make folders of the same name at
the same time, and one of them may hold the only backup of a release asset.

Used as a library by the tests, and from the shell (scripts/sandbox-publish.sh) as
    python3 sandbox.py create
which checks the SANDBOX_* settings of its environment (SETTINGS), builds a
sandbox as they say, keeps it, writes the tool's environment into its file
sandbox.env, and prints its paths as shell assignments; and as
    python3 sandbox.py recipe ROOT WORKSPACE restore|first-asset
which writes a script that rehearses one of the README's manual recipes in
that sandbox.
"""

import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from terminal import run_on_terminal

HERE = Path(__file__).resolve().parent
REPO_ROOT = HERE.parent.parent
DEFAULT_TOOL = REPO_ROOT / "build" / "ql发布连续自举包"

GH_REPO = "qelun-lang/qelun"
CONTINUOUS = "continuous-bootstrap"
HISTORICAL = "historical-bootstrap"
ASSET = "qelun-bootstrap-bundle.tar.gz"
BRANCH = "qlbs"
MARKER = "锦码编译器/入口。锦"
WORKSPACE_LINE = re.compile(r"^临时及回滚目录：(.*)$", re.M)

# What the continuous release serves before the first publish.
OLD_ASSET = b"\x1f\x8b previous continuous bundle (sandbox placeholder)\n"


# ---------------------------------------------------------------------------
# GitHub side

class GhCall:
    """One invocation of the GitHub client, as the backend saw it."""

    def __init__(self, argv, stdout, stderr, status):
        self.argv = list(argv)
        self.stdout = stdout
        self.stderr = stderr
        self.status = status

    def __repr__(self):
        return f"GhCall({shlex.join(self.argv)!r}, status={self.status})"


class ReleaseBackend:
    """What the sandbox needs from the GitHub side.

    `prepare` is called once with the sandbox root; afterwards `bin_dir` is put
    first on PATH and `env()` is added to the tool's environment.
    """

    bin_dir = None

    def prepare(self, root):
        raise NotImplementedError

    def env(self):
        return {}

    # release state
    def create_release(self, tag, assets=None):
        """Creates release `tag` holding `assets` (name -> bytes)."""
        raise NotImplementedError

    def releases(self):
        """Every release: tag -> sorted list of asset names."""
        raise NotImplementedError

    def asset_names(self, tag):
        """Sorted asset names of `tag`, or None when there is no such release."""
        return self.releases().get(tag)

    def read_asset(self, tag, name):
        raise NotImplementedError

    # faults
    def set_logged_in(self, logged_in):
        raise NotImplementedError

    def fail_uploads(self, tag, times):
        """The next `times` uploads to `tag` fail (a replacing one after deleting the old asset)."""
        raise NotImplementedError

    def corrupt_uploads(self, tag):
        """Uploads to `tag` succeed but store different bytes (the first half)."""
        raise NotImplementedError

    def quiet_uploads(self, tag):
        """Successful uploads to `tag` print nothing on either stream."""
        raise NotImplementedError

    # holds: a client call kept waiting midway, for a signal to reach it there
    hold_dir = None   # where the Nth hold taken shows as hold-taken.N, and waits while held.N exists

    def hold(self, tag, action, skip=0, times=1):
        """After `skip` `action` calls ("upload" or "download") on `tag`, the
        next `times` wait midway until released: an upload once the old asset
        is gone, a download before the file is written."""
        raise NotImplementedError

    def wait_for_hold(self, n, process, timeout=60):
        """Waits until the Nth hold has been taken; False when `process` ended first or time ran out."""
        taken = Path(self.hold_dir) / f"hold-taken.{n}"
        deadline = time.monotonic() + timeout
        while not taken.exists():
            if process.poll() is not None or time.monotonic() > deadline:
                return False
            time.sleep(0.02)
        return True

    def release_holds(self, drop=False):
        """Lets every held call go on. With `drop` (for calls whose client a
        signal has killed) the GitHub side answers them without acting on them,
        as a server does with a request that never arrived whole."""
        for marker in Path(self.hold_dir).glob("held.*"):
            if drop:
                marker.with_name("dropped." + marker.suffix[1:]).touch()
            marker.unlink(missing_ok=True)

    # what ran
    def calls(self):
        """Every client invocation so far, in order, as GhCall."""
        raise NotImplementedError

    def cleanup(self):
        pass


class FakeGh(ReleaseBackend):
    """The stand-in client of fake_gh.py, serving <root>/releases."""

    def prepare(self, root):
        root = Path(root)
        self.root = root
        self.bin_dir = root / "bin"
        self.releases_dir = root / "releases"
        self.control = root / "control"
        for d in (self.bin_dir, self.releases_dir, self.control):
            d.mkdir()
        script = (HERE / "fake_gh.py").read_text(encoding="utf-8")
        python = sys.executable if sys.executable and " " not in sys.executable else "/usr/bin/env python3"
        script = re.sub(r"\A#![^\n]*", "#!" + python, script)
        gh = self.bin_dir / "gh"
        gh.write_text(script, encoding="utf-8")
        gh.chmod(0o755)
        self.record = root / "gh-calls.jsonl"
        self.log = root / "gh-calls.log"

    def create_release(self, tag, assets=None):
        d = self.releases_dir / tag
        d.mkdir()
        for name, data in (assets or {}).items():
            (d / name).write_bytes(data)

    def releases(self):
        return {d.name: sorted(p.name for p in d.iterdir() if not p.name.startswith("."))
                for d in sorted(self.releases_dir.iterdir()) if d.is_dir()}

    def read_asset(self, tag, name):
        return (self.releases_dir / tag / name).read_bytes()

    def set_logged_in(self, logged_in):
        switch = self.control / "logged-out"
        if logged_in:
            switch.unlink(missing_ok=True)
        else:
            switch.touch()

    def fail_uploads(self, tag, times):
        (self.control / f"upload-failures-{tag}").write_text(f"{times}\n")

    def corrupt_uploads(self, tag):
        (self.control / f"corrupt-uploads-{tag}").touch()

    def quiet_uploads(self, tag):
        (self.control / f"quiet-uploads-{tag}").touch()

    def upload_failure_output(self, tag, data):
        """Failing uploads to `tag` write `data` (bytes) on both streams instead of their message."""
        (self.control / f"upload-failure-output-{tag}").write_bytes(data)

    @property
    def hold_dir(self):
        return self.control

    def hold(self, tag, action, skip=0, times=1):
        (self.control / f"hold-{action}-{tag}").write_text(f"{skip} {times}\n")

    def calls(self):
        if not self.record.exists():
            return []
        out = []
        for line in self.record.read_text(encoding="utf-8").splitlines():
            e = json.loads(line)
            out.append(GhCall(e["argv"], e["stdout"], e["stderr"], e["status"]))
        return out


# ---------------------------------------------------------------------------
# The miniature 锦码 repository

OPTION_DEFAULTS = {
    "make_fails": False,                   # `make 连续自举 锦构` fails
    "rebuild_fails": False,                # the bundle's 构建.sh fails
    "seed_fails": None,                    # "ql_bs_stable" or "ql锦构_stable" fails its check
    "build_script_not_executable": False,  # the export writes 构建.sh without execute bits
    "build_output_mb": 0,                  # the make step prints this many MiB on each stream
    "build_seconds": 0,                    # the make step takes this many seconds longer
}

STRESS_LINE_OUT = "stage-2 build log, standard output, heap stress ..............."
STRESS_LINE_ERR = "stage-2 build log, standard error, heap stress ................"
STRESS_LINES_PER_MB = 16384  # 64-byte lines
assert len(STRESS_LINE_OUT) == len(STRESS_LINE_ERR) == 63


def options_file(opts):
    def flag(v):
        return "1" if v else "0"
    return (
        "# 沙盒的故障开关，由测试沙盒写入；0 为关闭。\n"
        f"make_fails={flag(opts['make_fails'])}\n"
        f"rebuild_fails={flag(opts['rebuild_fails'])}\n"
        f"seed_fails={opts['seed_fails'] or ''}\n"
        f"build_script_not_executable={flag(opts['build_script_not_executable'])}\n"
        f"build_output_mb={int(opts['build_output_mb'])}\n"
        f"build_seconds={int(opts['build_seconds'])}\n"
    )


PROJECT_FILES = {
    "README.md": "# 锦码（测试沙盒）\n\n一个缩小的锦码仓库，供发布工具的端到端测试使用。\n",
    ".gitignore": "/ql3_bs\n/ql锦构\n",
    MARKER: "【锦码编译器入口（沙盒占位）】\n",
    "Makefile": (
        "# 三级自举与锦构；沙盒中每一步都是一小段 shell。\n"
        ".PHONY: 连续自举 锦构\n"
        "\n"
        "连续自举:\n"
        "\t@sh 工具/三级自举.sh\n"
        "\n"
        "锦构:\n"
        "\t@sh 工具/构建锦构.sh\n"
    ),
    "工具/三级自举.sh": f"""\
# 三级自举及固定点验证：第一级编译第二级，第二级编译第三级，两者须一致。
set -eu
. ./沙盒选项.sh
if [ "$build_output_mb" -gt 0 ]; then
  yes '{STRESS_LINE_OUT}' | head -n $((build_output_mb * {STRESS_LINES_PER_MB}))
  yes '{STRESS_LINE_ERR}' | head -n $((build_output_mb * {STRESS_LINES_PER_MB})) >&2
fi
if [ "$build_seconds" -gt 0 ]; then
  sleep "$build_seconds"
fi
echo "第一级：编译 锦码编译器/入口。锦"
echo "第二级：编译 锦码编译器/入口。锦"
if [ "$make_fails" = 1 ]; then
  echo "第三级与第二级编译结果不一致，固定点验证失败" >&2
  exit 1
fi
echo "第三级：与第二级一致"
cp 工具/ql3_bs.in ql3_bs
chmod +x ql3_bs
""",
    "工具/构建锦构.sh": """\
set -eu
cp 工具/ql锦构.in ql锦构
chmod +x ql锦构
echo "锦构：已生成 ql锦构"
""",
    "工具/ql3_bs.in": """\
#!/bin/sh
# 第三级编译器（沙盒替身）。
case "${1-}" in
  --version) echo "锦码编译器 第三级 0.1（沙盒）" ;;
  *) echo "用法：ql3_bs --version" >&2; exit 2 ;;
esac
""",
    "工具/ql锦构.in": """\
#!/bin/sh
# 锦构（沙盒替身）：只会导出双种子自举包。
set -eu
repo=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
if [ "$#" -ne 5 ] || [ "$1" != 自举包 ] || [ "$2" != --编译器 ] || [ "$4" != --输出 ]; then
  echo "用法：./ql锦构 自举包 --编译器 <编译器绝对路径> --输出 <目录>" >&2
  exit 2
fi
compiler=$3
out=$5
case "$compiler" in
  /*) ;;
  *) echo "编译器路径须为绝对路径：$compiler" >&2; exit 2 ;;
esac
[ -x "$compiler" ] || { echo "找不到编译器：$compiler" >&2; exit 1; }
version=$("$compiler" --version)
. "$repo/沙盒选项.sh"
mkdir -p "$out/源码"
cp "$repo/自举包/构建.sh" "$out/构建.sh"
cp "$repo/自举包/源码/ql_bs.sh" "$repo/自举包/源码/ql锦构.sh" "$out/源码/"
cp "$repo/沙盒选项.sh" "$out/选项.sh"
printf '导出所用编译器：%s\\n' "$version" > "$out/说明.txt"
if [ "$build_script_not_executable" = 1 ]; then
  chmod a-x "$out/构建.sh"
else
  chmod a+x "$out/构建.sh"
fi
echo "已导出双种子自举包：$out"
""",
    "自举包/构建.sh": """\
#!/bin/sh
# 从可移植源码重建两个种子，产物放在本脚本旁边。
set -eu
here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
. "$here/选项.sh"
if [ "$rebuild_fails" = 1 ]; then
  echo "重建失败：源码/ql_bs.sh 无法编译" >&2
  exit 1
fi
mkdir -p "$here/中间产物"
for seed in ql_bs ql锦构; do
  cp "$here/源码/$seed.sh" "$here/中间产物/$seed.o"
  cp "$here/中间产物/$seed.o" "$here/${seed}_stable"
  chmod +x "$here/${seed}_stable"
  echo "已重建 ${seed}_stable"
done
""",
    "自举包/源码/ql_bs.sh": """\
#!/bin/sh
# 种子编译器（沙盒替身）。
here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
. "$here/选项.sh"
if [ "$seed_fails" = ql_bs_stable ]; then
  echo "种子编译器无法启动" >&2
  exit 1
fi
case "${1-}" in
  --version) echo "锦码编译器 种子 0.1（沙盒）" ;;
  *) echo "用法：ql_bs_stable --version" >&2; exit 2 ;;
esac
""",
    "自举包/源码/ql锦构.sh": """\
#!/bin/sh
# 种子锦构（沙盒替身）。
here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
. "$here/选项.sh"
if [ "$seed_fails" = ql锦构_stable ]; then
  echo "种子锦构无法启动" >&2
  exit 1
fi
case "${1-}" in
  -h) printf '用法：ql锦构_stable <命令>\\n  构建 <模块>\\n  自举包 --编译器 <路径> --输出 <目录>\\n' ;;
  *) echo "用法：ql锦构_stable -h" >&2; exit 2 ;;
esac
""",
}

GIT_IDENTITY = {
    "GIT_AUTHOR_NAME": "沙盒发布者", "GIT_AUTHOR_EMAIL": "publisher@sandbox.invalid",
    "GIT_COMMITTER_NAME": "沙盒发布者", "GIT_COMMITTER_EMAIL": "publisher@sandbox.invalid",
}


# ---------------------------------------------------------------------------

class Sandbox:
    """A working copy, its remote, a GitHub client and releases, all under one /tmp folder.

    Keyword options (see OPTION_DEFAULTS) make pieces of the build fail.
    A kept sandbox (`keep=True`) is left in place by `cleanup`.
    `gh` is a ReleaseBackend (default FakeGh()). `releases="default"` seeds
    continuous-bootstrap with OLD_ASSET and an empty historical-bootstrap;
    None seeds nothing.
    """

    def __init__(self, gh=None, releases="default", tool=None, keep=False, prefix="ql-e2e-sandbox.",
                 **options):
        unknown = set(options) - set(OPTION_DEFAULTS)
        if unknown:
            raise TypeError(f"unknown sandbox options: {sorted(unknown)}")
        self.options = dict(OPTION_DEFAULTS, **options)
        self.keep = keep
        self.tool = Path(tool or os.environ.get("QL_TOOL") or DEFAULT_TOOL)
        self.workspaces = []
        self.root = Path(os.path.realpath(tempfile.mkdtemp(prefix=prefix, dir="/tmp")))
        try:
            self.origin = self.root / "origin.git"
            self.work = self.root / "work"
            self.gh = gh if gh is not None else FakeGh()
            self.gh.prepare(self.root)
            self.bin = Path(self.gh.bin_dir)
            self.releases = self.root / "releases"
            self.tmp = self.root / "tmp"
            self.tmp.mkdir()
            self._make_shims()
            self._make_repository()
            if releases == "default":
                self.seed_default_releases()
        except BaseException:
            self.cleanup()
            raise

    # -- lifetime ----------------------------------------------------------

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.cleanup()

    def cleanup(self):
        """Removes the sandbox and every workspace its runs made (unless kept)."""
        if self.keep:
            return
        for ws in self.workspaces:
            shutil.rmtree(ws, ignore_errors=True)
        self.workspaces = []
        self.gh.cleanup()
        shutil.rmtree(self.root, ignore_errors=True)

    # -- git ---------------------------------------------------------------

    def git(self, *args, cwd=None, check=True):
        """Runs git in the working copy (or `cwd`); returns its standard output."""
        env = dict(os.environ, **GIT_IDENTITY)
        cmd = ["git", "-c", "commit.gpgsign=false", "-c", "init.defaultBranch=" + BRANCH, *args]
        p = subprocess.run(cmd, cwd=cwd or self.work, env=env, stdin=subprocess.DEVNULL,
                           capture_output=True, text=True)
        if check and p.returncode != 0:
            raise RuntimeError(f"{shlex.join(cmd)} failed ({p.returncode}):\n{p.stdout}{p.stderr}")
        return p.stdout

    def _write_tree(self, files):
        for rel, text in files.items():
            path = self.work / rel
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")

    def _make_repository(self):
        self.git("init", "-q", "--bare", str(self.origin), cwd=self.root)
        self.git("symbolic-ref", "HEAD", f"refs/heads/{BRANCH}", cwd=self.origin)
        self.git("init", "-q", "-b", BRANCH, str(self.work), cwd=self.root)
        self._write_tree(PROJECT_FILES)
        self._write_tree({"沙盒选项.sh": options_file(self.options)})
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "锦码沙盒仓库")
        self.git("remote", "add", "origin", str(self.origin))
        self.git("push", "-q", "-u", "origin", BRANCH)

    def head(self):
        return self.git("rev-parse", "HEAD").strip()

    def remote_head(self):
        return self.git("rev-parse", f"refs/heads/{BRANCH}", cwd=self.origin).strip()

    def configure(self, **options):
        """Changes fault options after creation: commits and pushes the new settings."""
        unknown = set(options) - set(OPTION_DEFAULTS)
        if unknown:
            raise TypeError(f"unknown sandbox options: {sorted(unknown)}")
        self.options.update(options)
        self._write_tree({"沙盒选项.sh": options_file(self.options)})
        self.commit_and_push("调整沙盒选项")

    def commit_and_push(self, message, files=None):
        self._write_tree(files or {})
        self.git("add", "-A")
        self.git("commit", "-q", "--allow-empty", "-m", message)
        self.git("push", "-q", "origin", BRANCH)
        return self.head()

    # repository states the tool must refuse

    def make_dirty(self, rel="README.md"):
        """Modifies a tracked file without committing."""
        with open(self.work / rel, "a", encoding="utf-8") as f:
            f.write("未提交的改动\n")

    def add_untracked(self, rel="notes.txt"):
        path = self.work / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text("尚未纳入版本管理\n", encoding="utf-8")

    def make_unpushed(self):
        """Commits locally without pushing; returns the new local commit."""
        self._write_tree({"未推送.txt": "本地提交\n"})
        self.git("add", "未推送.txt")
        self.git("commit", "-q", "-m", "尚未推送的提交")
        return self.head()

    def make_behind(self):
        """Pushes a commit to origin from another clone; returns the remote's new commit."""
        other = self.root / "other-clone"
        self.git("clone", "-q", "-b", BRANCH, str(self.origin), str(other), cwd=self.root)
        (other / "远端新提交.txt").write_text("他人推送\n", encoding="utf-8")
        self.git("add", "远端新提交.txt", cwd=other)
        self.git("commit", "-q", "-m", "他人推送的提交", cwd=other)
        self.git("push", "-q", "origin", BRANCH, cwd=other)
        shutil.rmtree(other)
        return self.remote_head()

    def switch_branch(self, name="feature"):
        self.git("checkout", "-q", "-b", name)

    def detach(self):
        self.git("checkout", "-q", "--detach")

    def add_worktree(self, name="linked"):
        """A linked worktree of qlbs (its .git is a file); returns its path."""
        path = self.root / name
        self.git("worktree", "add", "-q", "--detach", str(path), BRANCH)
        return path

    # -- releases ----------------------------------------------------------

    def seed_default_releases(self):
        self.gh.create_release(CONTINUOUS, {ASSET: OLD_ASSET})
        self.gh.create_release(HISTORICAL, {})

    def create_release(self, tag, assets=None):
        self.gh.create_release(tag, assets)

    def list_releases(self):
        return self.gh.releases()

    def asset_names(self, tag):
        return self.gh.asset_names(tag)

    def read_asset(self, tag, name=ASSET):
        return self.gh.read_asset(tag, name)

    def gh_calls(self):
        return self.gh.calls()

    # -- running the tool --------------------------------------------------

    def tool_env(self, env=None, path=None):
        """The tool's environment: PATH is bin, then the shims, then the usual PATH
        (or the shims, then `path`), TMPDIR the sandbox's own; `env` entries
        are added, None removes one."""
        # The runtime's own settings come only from the caller's `env`.
        e = {k: v for k, v in os.environ.items() if not k.startswith("QL_GC_")}
        e.update(self.gh.env())
        e["TMPDIR"] = str(self.tmp)
        rest = path if path is not None else f"{self.bin}{os.pathsep}{os.environ.get('PATH', '')}"
        if path is None:
            e["PATH"] = f"{self.bin}{os.pathsep}{self.shims}{os.pathsep}{os.environ.get('PATH', '')}"
        else:
            e["PATH"] = f"{self.shims}{os.pathsep}{rest}"
        for k, v in (env or {}).items():
            if v is None:
                e.pop(k, None)
            else:
                e[k] = v
        return e

    def run_tool(self, *args, env=None, cwd=None, path=None, on_terminal=None, signal_when=None, **popen):
        """Runs the tool with `args` in the working copy (or `cwd`).

        See `tool_env` for `env` and `path`. With `on_terminal` ("stdout" or
        "stderr") that standard stream of the tool is a pseudo-terminal and the
        other a pipe (see terminal.py), and the result holds every byte the
        terminal received, and `signal_when` is that of run_on_terminal;
        otherwise `popen` goes to subprocess.Popen. Returns
        the CompletedProcess, with bytes, and `.workspace`: the path from the
        line "临时及回滚目录：", or None.
        """
        if not on_terminal:
            return self.finish_tool(self.start_tool(*args, env=env, cwd=cwd, path=path, **popen))
        log_start = self._mktemp_log_length()
        try:
            p = run_on_terminal([str(self.tool), *args], cwd or self.work, self.tool_env(env, path), on_terminal,
                                signal_when=signal_when)
        finally:
            self._track_made_since(log_start)
        return self._track_result(p)

    def start_tool(self, *args, env=None, cwd=None, path=None, **popen):
        """Starts the tool as `run_tool` runs it and returns the Popen; end with `finish_tool`."""
        options = dict(stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        options.update(popen)
        log_start = self._mktemp_log_length()
        p = subprocess.Popen([str(self.tool), *args], cwd=cwd or self.work,
                             env=self.tool_env(env, path), **options)
        p.sandbox_log_start = log_start
        return p

    def finish_tool(self, p, timeout=None):
        """Waits for a tool started by `start_tool` (killing it after `timeout`
        seconds) and notes its workspaces; returns what `run_tool` returns."""
        try:
            try:
                stdout, stderr = p.communicate(timeout=timeout)
            except subprocess.TimeoutExpired:
                p.kill()
                p.communicate()
                raise
        finally:
            self._track_made_since(p.sandbox_log_start)
        result = subprocess.CompletedProcess(p.args, p.returncode, stdout or b"", stderr or b"")
        result.pid = p.pid
        return self._track_result(result)

    def _mktemp_log_length(self):
        """Where the notes of a run about to start will begin in the mktemp log."""
        return len(self._mktemp_made())

    def _track_made_since(self, log_start):
        """Tracks the workspaces the shim noted from `log_start` on."""
        for ws in self._mktemp_made()[log_start:]:
            self.track_workspace(ws)

    def _track_result(self, result):
        result.workspace = self._workspace_of(result.stdout)
        if result.workspace:
            self.track_workspace(result.workspace)
        return result

    @staticmethod
    def _workspace_of(stdout):
        m = WORKSPACE_LINE.search(stdout.decode("utf-8", "surrogateescape"))
        return m.group(1) if m else None

    def _mktemp_made(self):
        try:
            return self.mktemp_log.read_text(encoding="utf-8", errors="surrogateescape").splitlines()
        except FileNotFoundError:
            return []

    def _make_shims(self):
        """A mktemp that notes every directory it makes, so that each workspace
        is found even when the tool stops before printing its path."""
        self.shims = self.root / "shims"
        self.shims.mkdir()
        self.mktemp_log = self.root / "mktemp.log"
        real = shutil.which("mktemp")
        if real is None:
            raise RuntimeError("mktemp is not on PATH")
        shim = self.shims / "mktemp"
        shim.write_text(
            "#!/bin/sh\n"
            "# Notes each directory made for the sandbox's cleanup; otherwise the real mktemp.\n"
            f"out=$({shlex.quote(real)} \"$@\") || exit $?\n"
            f"printf '%s\\n' \"$out\" >> {shlex.quote(str(self.mktemp_log))}\n"
            "printf '%s\\n' \"$out\"\n")
        shim.chmod(0o755)

    def track_workspace(self, path):
        """Marks a workspace for removal at cleanup."""
        if path not in self.workspaces:
            self.workspaces.append(path)

    def write_environment_file(self):
        """Writes <root>/sandbox.env: the settings by which the tool's environment
        differs from this process's, for a shell to source; returns its path."""
        env = self.tool_env()
        changed = sorted(k for k in env if os.environ.get(k) != env[k])
        path = self.root / "sandbox.env"
        path.write_text(
            "# 在沙盒中运行发布工具及 gh 所需的环境：用 . 读入本文件。\n"
            + "".join(f"export {k}={shlex.quote(env[k])}\n" for k in changed),
            encoding="utf-8")
        return path


def make_path_without(program, folder):
    """Fills `folder` with links to every program on PATH except `program`; returns it."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    seen = set()
    for d in os.environ.get("PATH", "").split(os.pathsep):
        if not d or not os.path.isdir(d):
            continue
        for name in os.listdir(d):
            if name == program or name in seen:
                continue
            full = os.path.join(d, name)
            if os.path.isfile(full) and os.access(full, os.X_OK):
                seen.add(name)
                os.symlink(full, folder / name)
    return str(folder)


# ---------------------------------------------------------------------------

def _emulated_github(**kw):
    from github_emulator.sandbox_backend import RealGh
    return RealGh(**kw)


# The GitHub sides a sandbox can be built with, by name: the tests pick one
# with QL_E2E_GH, the command line with SANDBOX_GH.
BACKENDS = {
    "stand-in": FakeGh,
    "emulator": _emulated_github,   # Debian's gh against the local emulated GitHub
}


def backend_from_environment():
    """A new backend of the kind QL_E2E_GH names (default: the stand-in)."""
    name = os.environ.get("QL_E2E_GH") or "stand-in"
    if name not in BACKENDS:
        raise ValueError(f"QL_E2E_GH={name!r}: expected one of {sorted(BACKENDS)}")
    return BACKENDS[name]()


# ---------------------------------------------------------------------------
# The settings of scripts/sandbox-publish.sh

class Setting:
    """One SANDBOX_* variable: its valid values (None: a whole number of
    seconds), what it rehearses, and what it does to a new sandbox."""

    def __init__(self, name, values, summary, note, apply=None, option=None):
        self.name, self.values, self.summary, self.note = name, values, summary, note
        self.apply = apply
        self.option = option   # a Sandbox option the value goes to, as a number

    def valid(self):
        return "a whole number of seconds" if self.values is None else ", ".join(self.values)

    def check(self, value):
        if self.values is None:
            return value.isdigit() and value.isascii()
        return value in self.values


def _hold_replacing_upload(sb):
    # Nothing releases it: the upload waits out the hold's limit (a minute).
    sb.gh.hold(CONTINUOUS, "upload")


SETTINGS = [
    Setting("SANDBOX_GH", ("stand-in", "emulator"),
            "the GitHub side: the stand-in gh, or Debian's gh against an emulated GitHub",
            None),
    Setting("SANDBOX_BUILD_SECONDS", None,
            "the build step takes this many seconds longer, long enough to see the elapsed-time line",
            "构建步骤多用 {} 秒", option="build_seconds"),
    Setting("SANDBOX_FAIL_UPLOADS", ("0", "1", "2"),
            f"1: the upload to {CONTINUOUS} fails and the tool restores the old asset; 2: the restore fails too",
            {"1": f"{CONTINUOUS} 的上传将失败一次：工具应自动恢复旧资产",
             "2": f"{CONTINUOUS} 的上传及恢复都将失败：旧资产需手动恢复"},
            apply=lambda sb, v: sb.gh.fail_uploads(CONTINUOUS, int(v))),
    Setting("SANDBOX_HOLD_UPLOAD", ("0", "1"),
            f"the upload to {CONTINUOUS} stops for a minute once the old asset is gone: time for Ctrl-C",
            f"{CONTINUOUS} 的上传将在旧资产删除后停住一分钟：此时按 Ctrl-C，工具应恢复旧资产",
            apply=lambda sb, v: _hold_replacing_upload(sb)),
    Setting("SANDBOX_CORRUPT_UPLOAD", ("0", "1"),
            f"uploads to {CONTINUOUS} keep half the bytes: the byte comparison fails",
            f"{CONTINUOUS} 只保存上传内容的一半：逐字节核验应失败",
            apply=lambda sb, v: sb.gh.corrupt_uploads(CONTINUOUS)),
    Setting("SANDBOX_FIRST_PUBLISH", ("0", "1"),
            f"{CONTINUOUS} has never had the asset: the first publish stops at the backup",
            f"{CONTINUOUS} 尚无资产：首次发布应停在备份下载"),
    Setting("SANDBOX_LOGGED_OUT", ("0", "1"),
            "the GitHub client is logged out: the run stops at the login check",
            "gh 未登录：工具应停在登录检查"),
]
SETTING_NAMES = {s.name for s in SETTINGS}


def default_github_side():
    """(name, why) of the GitHub side a sandbox gets when SANDBOX_GH is not set."""
    if sys.platform == "darwin":
        return "stand-in", ("macOS 上的 gh 只信任系统钥匙串中的证书，不读 SSL_CERT_FILE，"
                            "连不上模拟 GitHub 的临时证书，故用替身 gh")
    if shutil.which("gh") and shutil.which("openssl"):
        return "emulator", None
    return "stand-in", "没有 gh 或 openssl，故用替身 gh"


def read_settings(environ):
    """The SANDBOX_* settings of `environ` with their defaults: (values by
    name, errors). Every variable is checked, and an unknown SANDBOX_* name
    is an error too, so that a misspelt setting does not go unnoticed."""
    values, errors = {}, []
    for name in sorted(k for k in environ if k.startswith("SANDBOX_") and k not in SETTING_NAMES):
        errors.append(f"unknown setting {name}: the settings are {', '.join(s.name for s in SETTINGS)}")
    for setting in SETTINGS:
        value = environ.get(setting.name, "")
        if value == "":
            continue
        if setting.check(value):
            values[setting.name] = value
        else:
            errors.append(f"{setting.name}={value!r} is not valid: expected {setting.valid()}")
    return values, errors


def settings_help():
    return "".join(f"  {s.name}  ({s.valid()})\n      {s.summary}\n" for s in SETTINGS)


def notes_of(values):
    """The lines the script prints about the settings in effect."""
    lines = []
    for setting in SETTINGS:
        value = values.get(setting.name, "0")
        if not setting.note or value == "0":
            continue
        note = setting.note
        if isinstance(note, dict):
            note = note[value]
        lines.append(note.format(value))
    return lines


def create_from_settings(values):
    """A kept sandbox made as the settings say; returns it."""
    gh_name = values.get("SANDBOX_GH") or default_github_side()[0]
    # The sandbox outlives this process, and so must an emulated GitHub.
    gh = BACKENDS[gh_name](detached=True) if gh_name == "emulator" else BACKENDS[gh_name]()
    options = {s.option: int(values[s.name]) for s in SETTINGS if s.option and s.name in values}
    first = values.get("SANDBOX_FIRST_PUBLISH") == "1"
    sb = Sandbox(gh=gh, keep=True, prefix="ql-sandbox-publish.", releases=None if first else "default",
                 **options)
    if first:
        sb.create_release(CONTINUOUS, {})
        sb.create_release(HISTORICAL, {})
    if values.get("SANDBOX_LOGGED_OUT") == "1":
        sb.gh.set_logged_in(False)
    for setting in SETTINGS:
        if setting.apply and values.get(setting.name, "0") != "0":
            setting.apply(sb, values[setting.name])
    sb.gh_name = gh_name
    return sb


# ---------------------------------------------------------------------------
# The manual recipes, made safe to rehearse

RESTORE, FIRST_ASSET = "restore", "first-asset"


def recipe_text(root, workspace, kind, emulator_start=None):
    """A shell script that runs the README's recipe (`kind`) in the sandbox
    at `root` for the run whose workspace is `workspace`: with the sandbox's
    environment, refusing to run with any other gh, and with the emulated
    GitHub started first when `emulator_start` (its serve command and ready
    file) is given."""
    root = Path(root)
    q = shlex.quote
    lines = ["#!/bin/sh",
             "# 在沙盒中演练 README 中的手动步骤：gh 只会是沙盒的 gh，碰不到真正的 qelun-lang/qelun。",
             "set -eu"]
    if emulator_start:
        serve, ready = emulator_start
        lines += ["# 模拟 GitHub 已随沙盒脚本停止：先在后台启动它，结束时停止。",
                  f"rm -f {q(str(ready))}",
                  f"{serve} &",
                  "server=$!",
                  "trap 'kill \"$server\"' EXIT",
                  f"while [ ! -e {q(str(ready))} ]; do sleep 1; done"]
    lines += [f". {q(str(root / 'sandbox.env'))}",
              f"case $(command -v gh) in {q(str(root))}/*) ;; *) echo '沙盒的 gh 不在 PATH 首位，停止' >&2; exit 1 ;; esac",
              f"ws={q(str(workspace))}"]
    if kind == RESTORE:
        lines += [
            f'gh release upload {CONTINUOUS} "$ws/发布前备份/{ASSET}" --clobber --repo {GH_REPO}',
            f"gh release view {CONTINUOUS} --repo {GH_REPO} --json assets --jq '.assets[].name'",
            "check=$(mktemp -d)",
            f'gh release download {CONTINUOUS} --pattern {ASSET} --dir "$check" --clobber --repo {GH_REPO}',
            f'cmp "$check/{ASSET}" "$ws/发布前备份/{ASSET}"',
            f"echo '{CONTINUOUS} 现在提供的正是备份的旧资产。'"]
    else:
        lines += [f'gh release upload {CONTINUOUS} "$ws/{ASSET}" --repo {GH_REPO}',
                  f"echo '{CONTINUOUS} 已有首个资产：再次发布即可。'"]
    return "\n".join(lines) + "\n"


def _emulator_start(root):
    """The serve command of the sandbox's stopped emulator and its ready file, or None."""
    github = Path(root) / "github"
    if not (github / "state").is_dir():
        return None
    env = (Path(root) / "sandbox.env").read_text(encoding="utf-8")
    port = re.search(r"^export GH_HOST='?127\.0\.0\.1:(\d+)'?$", env, re.M).group(1)
    ready = github / "server.ready"
    q = shlex.quote
    serve = (f"(cd {q(str(HERE))} && exec python3 -m github_emulator serve --state {q(str(github / 'state'))}"
             f" --tls {q(str(github / 'tls'))} --port {port} --ready-file {q(str(ready))})")
    return serve, ready


def write_recipe(root, workspace, kind):
    """Writes the recipe script into the sandbox; returns its path."""
    path = Path(root) / ("恢复旧资产.sh" if kind == RESTORE else "上传首个资产.sh")
    path.write_text(recipe_text(root, workspace, kind, _emulator_start(root)), encoding="utf-8")
    path.chmod(0o755)
    return path


def _main(argv):
    import argparse
    ap = argparse.ArgumentParser(description="Creates a sandbox for a run of the release tool.")
    sub = ap.add_subparsers(dest="cmd", required=True)
    sub.add_parser("create", help="create a kept sandbox as the SANDBOX_* settings of the environment say, "
                                  "and print its paths as shell assignments",
                   epilog="settings:\n" + settings_help(), formatter_class=argparse.RawDescriptionHelpFormatter)
    sub.add_parser("check", help="check the SANDBOX_* settings of the environment, making nothing")
    r = sub.add_parser("recipe", help="write the script that rehearses a manual recipe in a sandbox; print its path")
    r.add_argument("root")
    r.add_argument("workspace")
    r.add_argument("kind", choices=(RESTORE, FIRST_ASSET))
    a = ap.parse_args(argv)
    if a.cmd == "recipe":
        print(write_recipe(a.root, a.workspace, a.kind))
        return 0
    values, errors = read_settings(os.environ)
    if errors:
        for e in errors:
            print(e, file=sys.stderr)
        print("settings of scripts/sandbox-publish.sh:\n" + settings_help(), end="", file=sys.stderr)
        return 2
    if a.cmd == "check":
        return 0
    sb = create_from_settings(values)
    env = sb.tool_env()
    why = None if values.get("SANDBOX_GH") else default_github_side()[1]
    for k, v in (("SANDBOX_ROOT", sb.root), ("SANDBOX_WORK", sb.work), ("SANDBOX_BIN", sb.bin),
                 ("SANDBOX_RELEASES", sb.releases), ("SANDBOX_MKTEMP_LOG", sb.mktemp_log),
                 ("SANDBOX_PATH", env["PATH"]), ("SANDBOX_ENV", sb.write_environment_file()),
                 ("SANDBOX_GH", sb.gh_name), ("SANDBOX_GH_WHY", why or ""),
                 ("SANDBOX_NOTES", "".join(line + "\n" for line in notes_of(values)))):
        print(f"{k}={shlex.quote(str(v))}")
    for k, v in sb.gh.env().items():
        print(f"export {k}={shlex.quote(str(v))}")
    return 0


if __name__ == "__main__":
    sys.exit(_main(sys.argv[1:]))
