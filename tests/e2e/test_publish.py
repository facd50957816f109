"""End-to-end runs of the built release tool in sandboxes.

Every run is checked on all its outputs: exit status, standard output byte for
byte, standard error item by item (echo blocks, the handler's report or the
runtime's fatal message), what the workspace holds, what the releases hold and
which client calls ran.

The tool is build/ql发布连续自举包, or the file named by QL_TOOL. The GitHub
side is the stand-in client, or the one QL_E2E_GH names ("emulator": Debian's
gh against the local emulated GitHub).
"""

import contextlib
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tarfile
import time
import unittest
from pathlib import Path

from sandbox import (ASSET, CONTINUOUS, DEFAULT_TOOL, GH_REPO, HISTORICAL, OLD_ASSET, REPO_ROOT, STRESS_LINE_ERR,
                     STRESS_LINE_OUT, STRESS_LINES_PER_MB, FakeGh, Sandbox, backend_from_environment,
                     make_path_without)
from transcript import (ENDS_CLEANLY, RESTORED, STEP_FAILS, SUCCESS_LINE, UPLOADED_NOT_FINISHED, Plan, Raw,
                        backup_note, check_stderr, echo_line, ends_fatal, ends_uncaught, failure_text, interrupted,
                        restore_failed_text, spawn_failure, step_failure_text, strip_gc_trace, uncaught_report)

TOOL = Path(os.environ.get("QL_TOOL") or DEFAULT_TOOL)

USAGE = "用法：\n  ./ql锦构 构建 发布连续自举包\n  ./ql发布连续自举包 --publish\n\n"
PROFILE_FLAG = "@锦码:启用性能分析=1"
WORKSPACE = re.compile(r"/tmp/qelun-continuous-bootstrap\.[A-Za-z0-9]{6}")
VIEW_ARGV = ["release", "view", HISTORICAL, "--repo", GH_REPO, "--json", "assets", "--jq", ".assets[].name"]

MAKE_OUTPUT = ("第一级：编译 锦码编译器/入口。锦\n第二级：编译 锦码编译器/入口。锦\n"
               "第三级：与第二级一致\n锦构：已生成 ql锦构\n")


def setUpModule():
    if not TOOL.is_file():
        if os.environ.get("QL_TOOL"):
            raise RuntimeError(f"QL_TOOL names no file: {TOOL}")
        raise unittest.SkipTest(f"the release tool is not built yet: {TOOL}")


def text(b):
    return b.decode("utf-8", "surrogateescape")


def tree(root):
    """Every path under `root`, relative: folders map to None, files to their bytes."""
    root = Path(root)
    out = {}
    for dirpath, dirnames, filenames in os.walk(root):
        for d in dirnames:
            out[os.path.relpath(os.path.join(dirpath, d), root)] = None
        for f in filenames:
            p = os.path.join(dirpath, f)
            with open(p, "rb") as fh:
                out[os.path.relpath(p, root)] = fh.read()
    return out


def read(path):
    with open(path, "rb") as f:
        return f.read()


def known_outputs(plan):
    """What the sandbox's own commands print, by step."""
    return {
        "make": (MAKE_OUTPUT, ""),
        "export": (f"已导出双种子自举包：{plan.ws}/ql-bootstrap\n", ""),
        "copy": ("", ""),
        "rebuild": ("已重建 ql_bs_stable\n已重建 ql锦构_stable\n", ""),
        "seed_compiler": ("锦码编译器 种子 0.1（沙盒）\n", ""),
        "seed_tool": ("用法：ql锦构_stable <命令>\n  构建 <模块>\n  自举包 --编译器 <路径> --输出 <目录>\n", ""),
        "pack": ("", ""),
        "hist_copy": ("", ""),
        "backup_dir": ("", ""),
        "verify_dir": ("", ""),
        "cmp": ("", ""),
    }


class E2E(unittest.TestCase):
    maxDiff = None

    def sandbox(self, **kw):
        sb = Sandbox(tool=TOOL, gh=backend_from_environment(), **kw)
        self.addCleanup(sb.cleanup)
        return sb

    def run_tool(self, sb, *args, **kw):
        """Runs the tool; the result carries `.gh`, the client calls made during the run."""
        before = len(sb.gh_calls())
        p = sb.run_tool(*args, **kw)
        p.gh = sb.gh_calls()[before:]
        return p

    def publish(self, sb, *before_flag, **kw):
        return self.run_tool(sb, *before_flag, "--publish", **kw)

    def failed_publish(self, sb, **kw):
        """A publish run that must end with status 1 after making its workspace; (run, plan)."""
        p = self.publish(sb, **kw)
        self.assertStatus(p, 1)
        return p, self.plan(sb, p)

    def describe(self, p):
        return (f"\n--- status {p.returncode}\n--- stdout\n{text(p.stdout)[-3000:]}"
                f"\n--- stderr\n{text(p.stderr)[-3000:]}")

    def assertStatus(self, p, status):
        self.assertEqual(p.returncode, status, self.describe(p))

    def plan(self, sb, p, historical=True):
        """The run's plan, after checking the workspace line it printed."""
        ws = p.workspace
        self.assertIsNotNone(ws, "no workspace line on standard output" + self.describe(p))
        self.assertRegex(ws, rf"\A{WORKSPACE.pattern}\Z")
        self.assertTrue(os.path.isdir(ws), ws)
        return Plan(sb.work, ws, sb.head(), historical)

    def assertStderr(self, p, items, ends, stderr=None):
        try:
            return check_stderr(text(p.stderr) if stderr is None else stderr, items, ends)
        except AssertionError as e:
            raise AssertionError(str(e) + self.describe(p)) from None

    def call(self, p, argv):
        """The one client call of the run with exactly `argv`."""
        found = [c for c in p.gh if c.argv == argv]
        self.assertEqual(len(found), 1, f"calls with {argv}: {p.gh}")
        return found[0]

    def assertGhBlocksMatchCalls(self, p, blocks, plan):
        """Each echoed client step shows exactly what that client call printed."""
        quiet = (VIEW_ARGV, plan.upload_argv, plan.restore_argv)
        echoed = [c for c in p.gh if c.argv not in quiet]
        gh_blocks = [b for b in blocks if b.argv[0] == "gh"]
        self.assertEqual([b.argv[1:] for b in gh_blocks], [c.argv for c in echoed])
        for b, c in zip(gh_blocks, echoed):
            self.assertEqual((b.out, b.err), (c.stdout, c.stderr), b.key)

    def assertNoWorkspace(self, sb, p):
        self.assertIsNone(p.workspace)
        self.assertEqual(sb.workspaces, [], "the run made a workspace")

    def assertPublished(self, sb, p, historical=True, stdout=None, stderr=None):
        """A complete, successful run; returns (plan, echo blocks). `stdout`
        and `stderr` stand for the run's texts when given."""
        self.assertStatus(p, 0)
        plan = self.plan(sb, p, historical)
        upload = self.call(p, plan.upload_argv)
        self.assertEqual(text(p.stdout) if stdout is None else stdout, plan.stdout(upload=upload))
        blocks = self.assertStderr(p, plan.stderr_items(upload=upload), ENDS_CLEANLY, stderr)
        self.assertGhBlocksMatchCalls(p, blocks, plan)
        expected_calls = [["auth", "status"], VIEW_ARGV]
        if historical:
            expected_calls.append(plan.argv["hist_upload"][1:])
        expected_calls += [plan.argv["backup"][1:], plan.upload_argv, plan.argv["verify_download"][1:]]
        self.assertEqual([c.argv for c in p.gh], expected_calls)
        built = read(plan.archive)
        self.assertEqual(sb.read_asset(CONTINUOUS), built)
        self.assertEqual(read(plan.verify), built)
        return plan, blocks


class Usage(E2E):
    CASES = [
        [],
        [""],
        ["--publish", "--publish"],
        ["--publish", ""],
        ["--publish", "--dry-run"],
        ["--Publish"],
        ["--PUBLISH"],
        ["--publish=1"],
        ["-publish"],
        ["publish"],
        ["--publish "],
        ["--help"],
        ["x", "--publish"],
        [PROFILE_FLAG],
        [PROFILE_FLAG, "--publish", "x"],
    ]

    def test_anything_but_exactly_publish_prints_usage_and_exits_2(self):
        sb = self.sandbox()
        for args in self.CASES:
            with self.subTest(args=args):
                p = self.run_tool(sb, *args)
                self.assertStatus(p, 2)
                self.assertEqual(p.stdout, b"")
                self.assertEqual(text(p.stderr), USAGE)
                self.assertEqual(p.gh, [])
        self.assertNoWorkspace(sb, p)
        self.assertFalse((sb.work / "ql3_bs").exists(), "make ran during a usage run")

    @unittest.skipUnless(sys.platform.startswith("linux"),
                         "only Linux enforces an address-space limit (ulimit -v)")
    def test_usage_runs_within_a_limited_address_space(self):
        sb = self.sandbox()
        limited = ["/bin/sh", "-c", 'ulimit -v 700000 && exec "$0"', str(sb.tool)]
        p = subprocess.run(limited, cwd=sb.work, env=sb.tool_env(), stdin=subprocess.DEVNULL,
                           capture_output=True)
        self.assertEqual((p.returncode, p.stdout, text(p.stderr)), (2, b"", USAGE))

    def test_usage_does_not_depend_on_the_directory(self):
        sb = self.sandbox()
        p = self.run_tool(sb, cwd="/")
        self.assertStatus(p, 2)
        self.assertEqual((p.stdout, text(p.stderr)), (b"", USAGE))


def git_outputs(sb, *args):
    """(standard output, standard error) of git run as the tool runs it, in the working copy."""
    p = subprocess.run(["git", *args], cwd=sb.work, env=sb.tool_env(), stdin=subprocess.DEVNULL,
                       capture_output=True)
    assert p.returncode != 0, f"git {args} did not fail"
    return text(p.stdout), text(p.stderr)


def query_failure(prefix, out, err):
    """The exception text of a failed query."""
    return failure_text("命令执行失败：" + prefix, out, err)


def _head_unreadable(sb):
    (sb.work / ".git" / "HEAD").write_text("不是引用\n", encoding="utf-8")


def _fetch_keeps_no_tracking_ref(sb):
    """The fetch works but leaves no origin/qlbs to compare with."""
    sb.git("config", "remote.origin.fetch", "+refs/heads/无:refs/remotes/origin/无")
    sb.git("update-ref", "-d", "refs/remotes/origin/qlbs")


def _marker_is_a_folder(sb):
    marker = sb.work / "锦码编译器" / "入口。锦"
    marker.unlink()
    marker.mkdir()
    (marker / "占位").write_text("x\n", encoding="utf-8")


def _dirty_and_untracked(sb):
    sb.make_dirty()
    sb.add_untracked()


class Preconditions(E2E):
    ROOT = "请从锦码仓库根目录运行本工具"
    BRANCH = "只允许从 qlbs 分支发布，当前分支为："
    DIRTY = "存在尚未提交的已跟踪改动，拒绝发布：\n"

    @staticmethod
    def unpushed(sb):
        return f"当前提交尚未推送到 origin/qlbs：\n当前：{sb.head()}\n远端：{sb.remote_head()}"

    # name, setup (returns the directory to run in, None for the root), refusal text, whether fetch ran
    CASES = [
        ("from a subdirectory", lambda sb: sb.work / "锦码编译器", lambda sb: Preconditions.ROOT, False),
        ("outside any working copy", lambda sb: sb.root, lambda sb: Preconditions.ROOT, False),
        ("in a linked worktree", lambda sb: sb.add_worktree(), lambda sb: Preconditions.ROOT, False),
        ("marker is a folder", _marker_is_a_folder, lambda sb: Preconditions.ROOT, False),
        ("on another branch", lambda sb: sb.switch_branch("feature"), lambda sb: Preconditions.BRANCH + "feature",
         False),
        ("detached HEAD", lambda sb: sb.detach(), lambda sb: Preconditions.BRANCH, False),
        ("unpushed commit", lambda sb: sb.make_unpushed() and None, unpushed, True),
        ("remote ahead", lambda sb: sb.make_behind() and None, unpushed, True),
        ("modified tracked file", lambda sb: sb.make_dirty(), lambda sb: Preconditions.DIRTY + " M README.md",
         True),
        ("untracked file", lambda sb: sb.add_untracked(), lambda sb: Preconditions.DIRTY + "?? notes.txt", True),
        ("modified and untracked", _dirty_and_untracked,
         lambda sb: Preconditions.DIRTY + " M README.md\n?? notes.txt", True),
        # A failing query quotes both outputs whole, trailing line feeds included.
        ("branch query fails", _head_unreadable,
         lambda sb: query_failure("git", *git_outputs(sb, "branch", "--show-current")), False),
        ("no origin/qlbs after the fetch", _fetch_keeps_no_tracking_ref,
         lambda sb: query_failure("git", *git_outputs(sb, "rev-parse", "origin/qlbs")), True),
    ]

    def test_each_refusal_stops_before_anything_is_built(self):
        for name, setup, refusal, fetched in self.CASES:
            with self.subTest(name):
                sb = self.sandbox()
                where = setup(sb)
                p = self.run_tool(sb, "--publish", cwd=where)
                self.assertStatus(p, 1)
                message = refusal(sb)
                if fetched:
                    self.assertEqual(text(p.stdout), "==> 更新远端 qlbs 引用\n")
                    self.assertStderr(p, Plan(sb.work, "", "").stderr_items(until="fetch"),
                                      ends_uncaught(message))
                else:
                    self.assertEqual(p.stdout, b"")
                    self.assertEqual(text(p.stderr), uncaught_report(message))
                self.assertNoWorkspace(sb, p)
                self.assertEqual(p.gh, [])
                self.assertFalse((sb.work / "ql3_bs").exists(), "make ran")
                self.assertEqual(sb.list_releases(), {CONTINUOUS: [ASSET], HISTORICAL: []})

    def test_a_refused_run_claims_no_workspace_made_by_others_meanwhile(self):
        sb = self.sandbox()
        sb.make_dirty()
        # Another publish on the machine makes its workspace while this run fetches.
        foreign_log = sb.root / "foreign-workspaces"
        wrappers = sb.root / "git-beside-another-publish"
        wrappers.mkdir()
        (wrappers / "git").write_text(
            "#!/bin/sh\n"
            f"{shlex.quote(shutil.which('mktemp'))} -d /tmp/qelun-continuous-bootstrap.XXXXXX"
            f" >> {shlex.quote(str(foreign_log))}\n"
            f"exec {shlex.quote(shutil.which('git'))} \"$@\"\n", encoding="utf-8")
        (wrappers / "git").chmod(0o755)
        p = self.publish(sb, path=f"{wrappers}{os.pathsep}{sb.bin}{os.pathsep}{os.environ['PATH']}")
        foreign = foreign_log.read_text(encoding="utf-8").splitlines()
        for ws in foreign:
            self.addCleanup(shutil.rmtree, ws, ignore_errors=True)
        self.assertStatus(p, 1)
        self.assertNoWorkspace(sb, p)
        self.assertNotEqual(foreign, [])
        sb.cleanup()
        self.assertEqual([ws for ws in foreign if not os.path.isdir(ws)], [],
                         "the clean-up deleted another run's workspace")

    # name, setup that makes `git fetch origin qlbs` fail
    FETCH_FAILURES = [
        ("no remote named origin", lambda sb: sb.git("remote", "remove", "origin")),
        ("remote without qlbs", lambda sb: sb.git("update-ref", "-d", "refs/heads/qlbs", cwd=sb.origin)),
    ]

    def test_failed_fetch_ends_with_the_step_failure(self):
        for name, setup in self.FETCH_FAILURES:
            with self.subTest(name):
                sb = self.sandbox()
                setup(sb)
                p = self.publish(sb)
                self.assertStatus(p, 1)
                self.assertEqual(text(p.stdout), "==> 更新远端 qlbs 引用\n")
                blocks = self.assertStderr(p, Plan(sb.work, "", "").stderr_items(until="fetch"), STEP_FAILS)
                self.assertNotEqual(blocks[-1].err, "", "git said nothing about the failure")
                self.assertNoWorkspace(sb, p)
                self.assertEqual(p.gh, [])


class BuildFailures(E2E):
    def assertNothingPublished(self, sb, plan):
        self.assertFalse(os.path.exists(plan.archive), "an archive was packed")
        self.assertEqual(sb.list_releases(), {CONTINUOUS: [ASSET], HISTORICAL: []})
        self.assertEqual(sb.read_asset(CONTINUOUS), OLD_ASSET)

    def test_not_logged_in_stops_at_the_login_step(self):
        sb = self.sandbox()
        sb.gh.set_logged_in(False)
        p, plan = self.failed_publish(sb)
        self.assertEqual(text(p.stdout), plan.stdout(until="login"))
        blocks = self.assertStderr(p, plan.stderr_items(until="login"), STEP_FAILS)
        self.assertGhBlocksMatchCalls(p, blocks, plan)
        self.assertEqual([c.argv for c in p.gh], [["auth", "status"]])
        self.assertEqual(os.listdir(plan.ws), [])
        self.assertFalse((sb.work / "ql3_bs").exists(), "make ran")
        self.assertNothingPublished(sb, plan)

    # name, sandbox options, failing step, what the workspace holds afterwards
    CASES = [
        ("make fails", {"make_fails": True}, "make", set()),
        ("bundle rebuild fails", {"rebuild_fails": True}, "rebuild", {"ql-bootstrap", "重建验证"}),
        ("seed compiler fails its check", {"seed_fails": "ql_bs_stable"}, "seed_compiler",
         {"ql-bootstrap", "重建验证"}),
        ("seed build tool fails its check", {"seed_fails": "ql锦构_stable"}, "seed_tool",
         {"ql-bootstrap", "重建验证"}),
    ]

    def test_a_failing_build_step_stops_the_run_before_packing(self):
        for name, options, step, left in self.CASES:
            with self.subTest(name):
                sb = self.sandbox(**options)
                p, plan = self.failed_publish(sb)
                self.assertEqual(text(p.stdout), plan.stdout(until=step))
                blocks = self.assertStderr(p, plan.stderr_items(until=step), STEP_FAILS)
                self.assertNotEqual(blocks[-1].err, "", "the failing command's error output is missing")
                self.assertEqual(set(os.listdir(plan.ws)), left)
                self.assertEqual([c.argv for c in p.gh], [["auth", "status"]])
                self.assertNothingPublished(sb, plan)

    def test_mktemp_failure_is_a_query_failure(self):
        sb = self.sandbox()
        err = "mktemp: 无法按模板创建目录\n"
        (sb.shims / "mktemp").write_text(f"#!/bin/sh\nprintf '%s' '{err}' >&2\nexit 1\n", encoding="utf-8")
        p = self.publish(sb)
        self.assertStatus(p, 1)
        self.assertEqual(text(p.stdout), "==> 更新远端 qlbs 引用\n")
        self.assertStderr(p, Plan(sb.work, "", "").stderr_items(until="fetch"),
                          ends_uncaught(query_failure("mktemp", "", err)))
        self.assertNoWorkspace(sb, p)
        self.assertEqual(p.gh, [])
        self.assertFalse((sb.work / "ql3_bs").exists(), "make ran")

    def test_make_failure_quotes_the_build_output(self):
        sb = self.sandbox(make_fails=True)
        p, plan = self.failed_publish(sb)
        blocks = self.assertStderr(p, plan.stderr_items(until="make"), STEP_FAILS)
        self.assertEqual(blocks[-1].out, "第一级：编译 锦码编译器/入口。锦\n第二级：编译 锦码编译器/入口。锦\n")
        self.assertTrue(blocks[-1].err.startswith("第三级与第二级编译结果不一致，固定点验证失败\n"),
                        blocks[-1].err)

    def test_build_script_that_cannot_be_started_is_a_fatal_stop(self):
        sb = self.sandbox(build_script_not_executable=True)
        p, plan = self.failed_publish(sb)
        script = plan.argv["rebuild"][0]
        self.assertEqual(text(p.stdout), plan.stdout(until="rebuild"))
        self.assertStderr(p, plan.stderr_items(until="copy") + [Raw(echo_line([script]))],
                          ends_fatal(spawn_failure(script, "Permission denied")))
        self.assertNothingPublished(sb, plan)

    def test_gh_missing_from_path_is_a_fatal_stop(self):
        sb = self.sandbox()
        path = make_path_without("gh", sb.root / "path-without-gh")
        p, plan = self.failed_publish(sb, path=path)
        self.assertEqual(text(p.stdout), plan.stdout(until="login"))
        self.assertStderr(p, plan.stderr_items(until="fetch") + [Raw("gh auth status  \n")],
                          ends_fatal(spawn_failure("gh", "No such file or directory")))
        self.assertEqual(os.listdir(plan.ws), [])
        self.assertFalse((sb.work / "ql3_bs").exists(), "make ran")


class Publishing(E2E):
    def test_first_publish(self):
        sb = self.sandbox()
        p = self.publish(sb)
        plan, blocks = self.assertPublished(sb, p)

        # Every command's output reached standard error whole.
        known = known_outputs(plan)
        for b in blocks:
            if b.key in known:
                self.assertEqual((b.out, b.err), known[b.key], b.key)

        # The releases: one immutable copy for the commit, the new continuous asset.
        built = read(plan.archive)
        hist_name = f"bootstrap-bundle-{plan.commit}.tar.gz"
        self.assertEqual(len(hist_name), 64)
        self.assertEqual(sb.list_releases(), {CONTINUOUS: [ASSET], HISTORICAL: [hist_name]})
        self.assertEqual(sb.read_asset(HISTORICAL, hist_name), built)

        # The workspace keeps everything; the backup is the old asset.
        ws = tree(plan.ws)
        top = {k for k in ws if os.sep not in k}
        self.assertEqual(top, {"ql-bootstrap", "重建验证", ASSET, hist_name, "发布前备份", "发布后核验"})
        self.assertEqual(ws[f"发布前备份/{ASSET}"], OLD_ASSET)
        self.assertEqual(ws[hist_name], built)
        self.assertIn("重建验证/ql_bs_stable", ws)
        self.assertIn("重建验证/ql锦构_stable", ws)
        self.assertFalse([k for k in ws if k.startswith("ql-bootstrap/") and k.endswith("_stable")])

        # The archive is the untouched export, all under ql-bootstrap.
        export = {os.path.join("ql-bootstrap", k): v for k, v in tree(os.path.join(plan.ws, "ql-bootstrap")).items()}
        export["ql-bootstrap"] = None
        with tarfile.open(plan.archive, "r:gz") as t:
            members = {}
            for m in t.getmembers():
                self.assertTrue(m.isdir() or m.isfile(), f"unexpected entry kind: {m.name}")
                members[m.name.rstrip("/")] = t.extractfile(m).read() if m.isfile() else None
                self.assertEqual(m.pax_headers, {}, f"extended attributes on {m.name}")
        self.assertEqual(members, export)
        self.assertFalse(any("中间产物" in n or n.endswith("_stable") for n in members))
        self.assertEqual(sb.git("status", "--porcelain", "--untracked-files=normal"), "")

    def test_second_publish_of_the_same_commit_skips_the_historical_asset(self):
        sb = self.sandbox()
        first = self.publish(sb)
        plan1, _ = self.assertPublished(sb, first)
        kept = tree(plan1.ws)

        second = self.publish(sb)
        plan2, _ = self.assertPublished(sb, second, historical=False)
        self.assertNotEqual(plan2.ws, plan1.ws)
        self.assertEqual(tree(plan1.ws), kept, "the second run touched the first workspace")
        self.assertEqual(read(plan2.backup), read(plan1.archive))
        self.assertEqual(sb.list_releases()[HISTORICAL], [f"bootstrap-bundle-{plan1.commit}.tar.gz"])
        self.assertEqual(sb.read_asset(HISTORICAL, f"bootstrap-bundle-{plan1.commit}.tar.gz"),
                         read(plan1.archive))
        self.assertNotIn(f"bootstrap-bundle-{plan1.commit}.tar.gz", os.listdir(plan2.ws))

    def test_historical_asset_is_uploaded_only_when_its_name_is_absent(self):
        other = "bootstrap-bundle-" + "0" * 40 + ".tar.gz"
        # name, assets on historical-bootstrap (given the commit), uploaded
        cases = [
            ("another commit's asset", lambda c: {other: b"other"}, True),
            ("the commit's asset", lambda c: {f"bootstrap-bundle-{c}.tar.gz": b"kept as it is"}, False),
            ("a name that contains it", lambda c: {f"bootstrap-bundle-{c}.tar.gz.sig": b"signature"}, False),
        ]
        for name, assets, uploaded in cases:
            with self.subTest(name):
                sb = self.sandbox(releases=None)
                present = assets(sb.head())
                sb.create_release(CONTINUOUS, {ASSET: OLD_ASSET})
                sb.create_release(HISTORICAL, present)
                p = self.publish(sb)
                plan, _ = self.assertPublished(sb, p, historical=uploaded)
                expected = dict(present)
                if uploaded:
                    expected[f"bootstrap-bundle-{plan.commit}.tar.gz"] = read(plan.archive)
                self.assertEqual({n: sb.read_asset(HISTORICAL, n) for n in sb.asset_names(HISTORICAL)}, expected)

    def test_failing_asset_query_stops_before_the_continuous_release(self):
        sb = self.sandbox(releases=None)
        sb.create_release(CONTINUOUS, {ASSET: OLD_ASSET})
        p, plan = self.failed_publish(sb)
        view = self.call(p, VIEW_ARGV)
        self.assertNotEqual(view.status, 0)
        self.assertEqual(text(p.stdout), plan.stdout(until="pack"))
        self.assertStderr(p, plan.stderr_items(until="pack"),
                          ends_uncaught(query_failure("gh", view.stdout, view.stderr)))
        self.assertEqual([c.argv for c in p.gh], [["auth", "status"], VIEW_ARGV])
        self.assertEqual(set(os.listdir(plan.ws)), {"ql-bootstrap", "重建验证", ASSET})
        self.assertEqual(sb.list_releases(), {CONTINUOUS: [ASSET]})
        self.assertEqual(sb.read_asset(CONTINUOUS), OLD_ASSET)

    def test_working_copy_path_with_spaces_quotes_and_other_scripts(self):
        # Every argument goes to the program as it is: nothing is split,
        # quoted or expanded on the way.
        sb = self.sandbox(prefix="ql e2e '单引号' \"双引号\" $HOME `x` 目录" + "长" * 40 + ".")
        p = self.publish(sb)
        plan, blocks = self.assertPublished(sb, p)
        export = next(b for b in blocks if b.key == "export")
        self.assertEqual(export.argv[3], f"{sb.work}/ql3_bs")
        self.assertEqual((export.out, export.err), known_outputs(plan)["export"])

    def test_runtime_flag_before_publish_is_hidden_from_the_tool(self):
        for flag in (PROFILE_FLAG, PROFILE_FLAG + "，其余部分也属于标记"):
            with self.subTest(flag=flag):
                sb = self.sandbox()
                p = self.publish(sb, flag)
                self.assertPublished(sb, p)

    def test_two_runs_use_two_workspaces(self):
        sb = self.sandbox(make_fails=True)
        a = self.publish(sb)
        b = self.publish(sb)
        self.assertStatus(a, 1)
        self.assertStatus(b, 1)
        self.assertNotEqual(self.plan(sb, a).ws, self.plan(sb, b).ws)
        self.assertEqual(sorted(sb.workspaces), sorted([a.workspace, b.workspace]))


class ContinuousRelease(E2E):
    def test_release_without_the_asset_stops_at_the_backup(self):
        sb = self.sandbox(releases=None)
        sb.create_release(CONTINUOUS, {})
        sb.create_release(HISTORICAL, {})
        p, plan = self.failed_publish(sb)
        self.assertEqual(text(p.stdout), plan.stdout(until="backup"))
        blocks = self.assertStderr(p, plan.stderr_items(until="backup"), STEP_FAILS)
        self.assertGhBlocksMatchCalls(p, blocks, plan)
        self.assertNotIn(plan.upload_argv, [c.argv for c in p.gh])
        self.assertEqual(sb.asset_names(CONTINUOUS), [])
        # The per-commit copy was published before and stays.
        self.assertEqual(sb.asset_names(HISTORICAL), [f"bootstrap-bundle-{plan.commit}.tar.gz"])
        self.assertEqual(os.listdir(os.path.join(plan.ws, "发布前备份")), [])

    def failed_upload_run(self, times):
        sb = self.sandbox()
        sb.gh.fail_uploads(CONTINUOUS, times)
        p, plan = self.failed_publish(sb)
        self.assertEqual(text(p.stdout), plan.stdout(until="upload"))
        uploads = [c.argv for c in p.gh if c.argv[:3] == ["release", "upload", CONTINUOUS]]
        self.assertEqual(uploads, [plan.upload_argv, plan.restore_argv], "exactly one restore after the upload")
        self.assertEqual(read(plan.backup), OLD_ASSET)
        self.assertFalse(os.path.exists(os.path.join(plan.ws, "发布后核验")))
        return sb, p, plan

    def test_upload_fails_and_the_restore_succeeds(self):
        sb, p, plan = self.failed_upload_run(1)
        up = self.call(p, plan.upload_argv)
        self.assertEqual(up.status, 1)
        self.assertStderr(p, plan.stderr_items(until="upload"),
                          ends_uncaught(failure_text("发布新资产失败；旧资产已经自动恢复", up.stdout, up.stderr)
                                        + backup_note(plan.backup)))
        self.assertEqual(sb.read_asset(CONTINUOUS), OLD_ASSET)

    def test_upload_and_restore_both_fail(self):
        sb, p, plan = self.failed_upload_run(2)
        up = self.call(p, plan.upload_argv)
        back = self.call(p, plan.restore_argv)
        # The stand-in names the file in its error, so the two sections differ
        # and their order is checked too.
        message = restore_failed_text(up.stdout, up.stderr, back.stdout, back.stderr, plan.backup)
        self.assertStderr(p, plan.stderr_items(until="upload"), ends_uncaught(message))
        self.assertEqual(message.count("\n标准输出："), 2)
        served = sb.asset_names(CONTINUOUS)
        if served:
            self.assertNotEqual(sb.read_asset(CONTINUOUS), read(plan.archive))
        self.assertEqual(sb.asset_names(HISTORICAL), [f"bootstrap-bundle-{plan.commit}.tar.gz"])

    def test_upload_with_empty_outputs_prints_two_empty_lines(self):
        sb = self.sandbox()
        sb.gh.quiet_uploads(CONTINUOUS)
        p = self.publish(sb)
        plan, _ = self.assertPublished(sb, p)
        up = self.call(p, plan.upload_argv)
        # assertPublished has matched the empty line on each stream.
        self.assertEqual((up.stdout, up.stderr), ("", ""))
        self.assertIn("==> 发布新的 continuous-bootstrap 资产\n\n==> 创建发布后核验目录\n", text(p.stdout))

    def test_zero_bytes_in_the_outputs_hide_nothing_of_the_report(self):
        sb = self.sandbox()
        if not isinstance(sb.gh, FakeGh):
            self.skipTest("only the stand-in client can be made to print zero bytes")
        said = "HTTP 502\0 after a zero byte\n"
        sb.gh.upload_failure_output(CONTINUOUS, said.encode())
        sb.gh.fail_uploads(CONTINUOUS, 2)
        p, plan = self.failed_publish(sb)
        up, back = self.call(p, plan.upload_argv), self.call(p, plan.restore_argv)
        for call in (up, back):
            self.assertTrue(call.stdout.endswith(said) and call.stderr == said, call)
        self.assertStderr(p, plan.stderr_items(until="upload"),
                          ends_uncaught(restore_failed_text(up.stdout, up.stderr, back.stdout, back.stderr,
                                                            plan.backup)))

    def test_served_asset_that_differs_fails_the_comparison(self):
        sb = self.sandbox()
        sb.gh.corrupt_uploads(CONTINUOUS)
        p, plan = self.failed_publish(sb)
        up = self.call(p, plan.upload_argv)
        self.assertEqual(text(p.stdout), plan.stdout(until="cmp", upload=up))
        self.assertNotIn(SUCCESS_LINE, text(p.stdout))
        blocks = self.assertStderr(p, plan.stderr_items(until="cmp", upload=up), STEP_FAILS)
        self.assertGhBlocksMatchCalls(p, blocks, plan)
        self.assertNotEqual(blocks[-1].out + blocks[-1].err, "", "cmp said nothing about the difference")
        # No restore: the differing asset stays, the old one lies in the workspace.
        self.assertNotIn(plan.restore_argv, [c.argv for c in p.gh])
        self.assertNotEqual(sb.read_asset(CONTINUOUS), read(plan.archive))
        self.assertEqual(read(plan.backup), OLD_ASSET)


# A signal while the continuous asset is replaced or verified: who gets it,
# at which client call, which signal. "group" is the tool's process group, as
# Ctrl-C in a terminal sends it, so the client dies too; "tool" is the tool
# alone, so the client's call completes.
INTERRUPTIONS = [
    ("group", "upload", signal.SIGINT),
    ("tool", "upload", signal.SIGTERM),
    ("group", "verify_download", signal.SIGHUP),
    ("tool", "verify_download", signal.SIGINT),
]

# The client call held at each moment: its action, and how many such calls on
# the continuous release go by first.
HELD_CALL = {"backup": ("download", 0), "upload": ("upload", 0), "verify_download": ("download", 1)}


def readme_recovery_scripts():
    """The shell blocks of the README's section on a failed publish, in order:
    the restore with its check, and the first asset."""
    readme = (REPO_ROOT / "README.md").read_text(encoding="utf-8")
    section = readme.split("\n## After a failed or interrupted publish\n", 1)[1].split("\n## ", 1)[0]
    return re.findall(r"^```sh\n(.*?)^```$", section, re.M | re.S)


def manual_recovery_scripts():
    """The same two recipes as the manual page gives them: its examples of
    restoring by hand, as a shell reads them once the page is rendered (the
    restore and its check are two examples there)."""
    page = (REPO_ROOT / "docs" / "ql发布连续自举包.1").read_text(encoding="utf-8")
    section = page.split("\n.SS Restoring the backup by hand\n", 1)[1].split("\n.SH ", 1)[0]
    blocks = [b.replace("\\-", "-").replace("\\(aq", "'").replace("\\e", "\\")
              for b in re.findall(r"^\.EX\n(.*?)^\.EE$", section, re.M | re.S)]
    return [blocks[0] + blocks[1], blocks[2]]


RECOVERY_SOURCES = {"README": readme_recovery_scripts, "manual page": manual_recovery_scripts}


class RecoveryCases:
    """The commands of the README and of the manual page after a failed
    publish, run as written against the sandbox's client; mixed into an E2E
    class, whose sandbox gives the client."""

    RESTORE, FIRST_ASSET = range(2)

    def run_recovery_script(self, sb, source, which, ws, errexit=True):
        """Runs one recipe with the run's workspace; returns the process."""
        script = RECOVERY_SOURCES[source]()[which]
        script, assigned = re.subn(r"(?m)^ws=\S+", lambda _: "ws=" + shlex.quote(ws), script)
        self.assertEqual(assigned, 1, script)
        p = subprocess.run(["sh", *(["-e"] if errexit else []), "-c", script], cwd=sb.root, env=sb.tool_env(),
                           stdin=subprocess.DEVNULL, capture_output=True)
        if errexit:
            self.assertEqual(p.returncode, 0, f"{script}\n{text(p.stdout)}{text(p.stderr)}")
        return p

    def test_after_a_failed_restore_publish_fails_at_the_backup_until_the_recipe_restores(self):
        for source in RECOVERY_SOURCES:
            with self.subTest(source):
                sb = self.sandbox()
                sb.gh.fail_uploads(CONTINUOUS, 2)
                failed, plan = self.failed_publish(sb)
                self.assertIn("自动恢复旧资产也失败", text(failed.stderr))
                self.assertEqual(sb.asset_names(CONTINUOUS), [])
                # The next publish has no asset to back up; the per-commit copy stays.
                again = self.publish(sb)
                self.assertStatus(again, 1)
                again_plan = self.plan(sb, again, historical=False)
                self.assertEqual(text(again.stdout), again_plan.stdout(until="backup"))
                self.assertStderr(again, again_plan.stderr_items(until="backup"), STEP_FAILS)
                self.assertEqual(sb.asset_names(CONTINUOUS), [])
                out = text(self.run_recovery_script(sb, source, self.RESTORE, plan.ws).stdout)
                # The release's asset names, last, after whatever the upload said.
                self.assertEqual(out.splitlines()[-1], ASSET)
                self.assertEqual(sb.read_asset(CONTINUOUS), OLD_ASSET)
                # Tried again, line by line, while the release keeps a damaged
                # copy: the check compares what it has just downloaded, not
                # what an earlier try left, and fails.
                sb.gh.corrupt_uploads(CONTINUOUS)
                second = self.run_recovery_script(sb, source, self.RESTORE, plan.ws, errexit=False)
                self.assertNotEqual(second.returncode, 0, text(second.stdout) + text(second.stderr))
                self.assertNotEqual(sb.read_asset(CONTINUOUS), OLD_ASSET)

    def test_first_asset_uploaded_as_the_recipe_says_lets_the_next_publish_through(self):
        for source in RECOVERY_SOURCES:
            with self.subTest(source):
                sb = self.sandbox(releases=None)
                sb.create_release(CONTINUOUS, {})
                sb.create_release(HISTORICAL, {})
                _, plan = self.failed_publish(sb)
                self.run_recovery_script(sb, source, self.FIRST_ASSET, plan.ws)
                self.assertEqual(sb.read_asset(CONTINUOUS), read(plan.archive))
                self.assertPublished(sb, self.publish(sb), historical=False)


class Recovery(RecoveryCases, E2E):
    pass


def readme_blocks():
    """Every shell block of the README, in order."""
    readme = (REPO_ROOT / "README.md").read_text(encoding="utf-8")
    return re.findall(r"^```sh\n(.*?)^```$", readme, re.M | re.S)


class ReadmeBlocks(E2E):
    """Every shell block of the README is run here against a sandbox, or
    named with the test that runs it or the reason it cannot run in a test;
    a new block fails until it is one or the other."""

    # the start of a block's first line -> where it is run, or why not here
    ELSEWHERE = {
        "./scripts/sandbox-publish.sh": "the sandbox script's own tests (SandboxScript)",
        "./scripts/setup.sh                       # or:": "every build; its Homebrew branch: scripts_portable",
        "brew install": "macOS only; scripts_portable checks setup.sh's Homebrew list",
        "./scripts/setup.sh                       # builds": "the package's test (debian_package)",
        "ws=/tmp/qelun-continuous-bootstrap.XXXXXX": "Recovery, which runs the recovery recipes as written",
        "build/unit_tests": "developer commands over the unit tests, which ctest runs",
        "cmake -S . -B build-arm64": "scripts/test.sh's arm64 phases",
        "cmake -S . -B build-gc-stress": "scripts/test.sh's collector stress phase",
        "ls -d /tmp/qelun-continuous-bootstrap.": "removes every sandbox on the machine, other runs' too",
        "# capturing a child's output": "benchmarks, timed: never in a test",
        "# g++ over clang 19": "benchmarks, timed: never in a test",
        "apt-get install": "installs packages as root",
        "tests/fuzz/运行.sh": ".ci/run",
    }

    def run_block(self, sb, block):
        """Runs `block` in the working copy with the sandbox's environment, its
        placeholders and the tool's name replaced."""
        env_file = sb.write_environment_file()
        script = (block.replace("<sandbox>", shlex.quote(str(sb.root)))
                  .replace("<tool>", shlex.quote(str(sb.tool)))
                  .replace("./ql发布连续自举包", shlex.quote(str(sb.tool))))
        p = subprocess.run(["sh", "-e", "-c", script], cwd=sb.work, env=sb.tool_env(), stdin=subprocess.DEVNULL,
                           capture_output=True)
        for ws in WORKSPACE.findall(text(p.stdout + p.stderr) + self.log(sb)):
            sb.track_workspace(ws)
        self.assertEqual(p.returncode, 0, f"{script}\n{text(p.stdout)}{text(p.stderr)}{self.log(sb)}")
        self.assertTrue(env_file.exists())
        return p

    def log(self, sb):
        path = sb.root / "publish.log"
        return path.read_text(encoding="utf-8") if path.exists() else ""

    def test_every_block_is_run_or_accounted_for(self):
        for block in readme_blocks():
            first = block.splitlines()[0]
            with self.subTest(first):
                if any(first.startswith(k) for k in self.ELSEWHERE):
                    continue
                self.assertIn("publish.log", block, "a README block that no test runs")
                sb = self.sandbox()
                p = self.run_block(sb, block)
                log = self.log(sb)
                # The refusal of an untracked log would end the run at the clean check.
                self.assertNotIn("存在尚未提交的已跟踪改动", log)
                if "2>&1" in block:
                    self.assertIn(SUCCESS_LINE, log)
                    # Both streams in one log, in the order the tool wrote them.
                    self.assertLess(log.index("==> 更新远端 qlbs 引用\n"), log.index("git fetch origin qlbs  \n"))
                    self.assertTrue(log.rstrip("\n").endswith(f"{sb.workspaces[-1]}/发布前备份/{ASSET}"), log[-300:])
                else:
                    self.assertIn(SUCCESS_LINE, text(p.stdout))
                    self.assertIn(f"cmp {sb.workspaces[-1]}/{ASSET} ", log)


def run_sandbox_script(test, **settings):
    """Runs scripts/sandbox-publish.sh with the tool and `settings` (SANDBOX_* variables,
    the stand-in client unless they say otherwise); removes what it keeps at the test's end.
    Returns (the process, its standard output as text, the sandbox root or None)."""
    env = dict(os.environ, QL_TOOL=str(TOOL), **{"SANDBOX_GH": "stand-in", **settings})
    p = subprocess.run([str(REPO_ROOT / "scripts" / "sandbox-publish.sh")], env=env,
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
    out = text(p.stdout)
    for label in ("沙盒", "工作区"):
        m = re.search(rf"^{label}：\s+(/\S+)$", out, re.M)
        if m:
            test.addCleanup(shutil.rmtree, m.group(1), True)
    root = re.search(r"^沙盒：\s+(/\S+)$", out, re.M)
    return p, out, root and Path(root.group(1))


def run_printed_recipe(test, out):
    """Runs the recipe script the sandbox script printed, by its printed line."""
    line = re.search(r"^  运行：(sh .*)$", out, re.M)
    test.assertIsNotNone(line, out)
    return subprocess.run(["sh", "-c", line.group(1)], stdin=subprocess.DEVNULL, capture_output=True,
                          env=dict(os.environ, PATH="/usr/bin:/bin"), timeout=120)


def rerun_line(out):
    """The command the sandbox script prints to run the tool there again."""
    return re.search(r"^再次运行[^\n]*\n  (.*)$", out, re.M).group(1)


# The sandbox script's upload faults: settings, exit status, a line of the
# tool's, what continuous-bootstrap serves after.
SANDBOX_UPLOAD_CASES = [
    ({}, 0, SUCCESS_LINE, "new"),
    ({"SANDBOX_FAIL_UPLOADS": "1"}, 1, "发布新资产失败；旧资产已经自动恢复", "old"),
    ({"SANDBOX_FAIL_UPLOADS": "2"}, 1, "自动恢复旧资产也失败：回滚失败", None),
]


class SandboxScript(unittest.TestCase):
    maxDiff = None

    def test_upload_faults_rehearse_a_restore_and_a_failed_one(self):
        for settings, status, report, served in SANDBOX_UPLOAD_CASES:
            with self.subTest(**settings):
                p, out, root = run_sandbox_script(self, **settings)
                self.assertEqual(p.returncode, status, out + text(p.stderr))
                self.assertIn(report, out + text(p.stderr))
                self.assertIn(f"发布工具退出状态：{status}\n", out)
                asset = root / "releases" / CONTINUOUS / ASSET
                if served is None:
                    self.assertFalse(asset.exists())
                else:
                    self.assertEqual(asset.read_bytes() == OLD_ASSET, served == "old")

    def test_environment_file_and_the_printed_line_run_the_tool_there_again(self):
        p, out, root = run_sandbox_script(self, SANDBOX_FAIL_UPLOADS="1")
        self.assertEqual(p.returncode, 1, out)
        env = (root / "sandbox.env").read_text(encoding="utf-8")
        self.assertRegex(env, rf"(?m)^export PATH={re.escape(str(root))}/bin:")
        # Only the first upload failed: run again, the publish goes through.
        again = subprocess.run(["sh", "-c", rerun_line(out)], stdin=subprocess.DEVNULL,
                               capture_output=True, env=dict(os.environ, PATH="/usr/bin:/bin"))
        for ws in WORKSPACE.findall(text(again.stdout)):
            self.addCleanup(shutil.rmtree, ws, True)
        self.assertEqual(again.returncode, 0, text(again.stdout) + text(again.stderr))
        self.assertIn(SUCCESS_LINE, text(again.stdout))
        self.assertNotEqual((root / "releases" / CONTINUOUS / ASSET).read_bytes(), OLD_ASSET)

    def test_build_seconds_reach_the_sandbox_build(self):
        p, out, root = run_sandbox_script(self, SANDBOX_BUILD_SECONDS="1")
        self.assertEqual(p.returncode, 0, out)
        self.assertIn("构建步骤多用 1 秒\n", out)
        self.assertIn("build_seconds=1\n", (root / "work" / "沙盒选项.sh").read_text(encoding="utf-8"))

    def test_settings_out_of_range_are_refused_before_a_sandbox_is_made(self):
        # setting, value, the valid values the refusal names
        cases = [("SANDBOX_FAIL_UPLOADS", "3", "0, 1, 2"), ("SANDBOX_BUILD_SECONDS", "15s", "whole number"),
                 ("SANDBOX_GH", "github", "stand-in, emulator"), ("SANDBOX_HOLD_UPLOAD", "yes", "0, 1"),
                 ("SANDBOX_CORRUPT_UPLOAD", "2", "0, 1"), ("SANDBOX_FIRST_PUBLISH", "true", "0, 1"),
                 ("SANDBOX_LOGGED_OUT", "-1", "0, 1"), ("SANDBOX_FAIL_UPLOAD", "1", "SANDBOX_FAIL_UPLOADS")]
        for name, value, valid in cases:
            with self.subTest(**{name: value}):
                before = set(Path("/tmp").glob("ql-sandbox-publish.*"))
                p, out, root = run_sandbox_script(self, **{name: value})
                self.assertEqual(p.returncode, 2)
                self.assertIsNone(root, out)
                self.assertEqual(out, "")
                self.assertRegex(text(p.stderr), rf"(?m)^[^\n]*{name}[^\n]*{re.escape(valid)}")
                self.assertEqual(set(Path("/tmp").glob("ql-sandbox-publish.*")), before, "a sandbox was made")

    # setting, exit status, what the tool writes on standard error, what
    # continuous-bootstrap serves after ("old", "new", "half", None)
    FAULT_CASES = [
        ("SANDBOX_CORRUPT_UPLOAD", 1, "命令执行失败cmp ", "half"),
        ("SANDBOX_FIRST_PUBLISH", 1, "命令执行失败gh release download continuous-bootstrap", None),
        ("SANDBOX_LOGGED_OUT", 1, "命令执行失败gh auth status", "old"),
    ]

    def test_each_fault_setting_reaches_the_run(self):
        for name, status, said, served in self.FAULT_CASES:
            with self.subTest(name):
                p, out, root = run_sandbox_script(self, **{name: "1"})
                self.assertEqual(p.returncode, status, out + text(p.stderr))
                self.assertIn(said, text(p.stderr))
                asset = root / "releases" / CONTINUOUS / ASSET
                if served is None:
                    self.assertFalse(asset.exists())
                elif served == "half":
                    self.assertNotEqual(asset.read_bytes(), OLD_ASSET)
                else:
                    self.assertEqual(asset.read_bytes(), OLD_ASSET)

    def test_printed_recipes_mend_the_release_in_the_sandbox_only(self):
        # setting, what continuous-bootstrap serves after the recipe
        for settings, served in (({"SANDBOX_FAIL_UPLOADS": "2"}, "old"), ({"SANDBOX_FIRST_PUBLISH": "1"}, "archive")):
            with self.subTest(**settings):
                p, out, root = run_sandbox_script(self, **settings)
                self.assertEqual(p.returncode, 1, out)
                workspace = Path(re.search(r"^工作区：\s+(/\S+)$", out, re.M).group(1))
                recipe = run_printed_recipe(self, out)
                self.assertEqual(recipe.returncode, 0, text(recipe.stdout) + text(recipe.stderr))
                expected = OLD_ASSET if served == "old" else (workspace / ASSET).read_bytes()
                self.assertEqual((root / "releases" / CONTINUOUS / ASSET).read_bytes(), expected)

    def test_a_recipe_refuses_to_run_with_another_gh(self):
        p, out, root = run_sandbox_script(self, SANDBOX_FAIL_UPLOADS="2")
        script = re.search(r"^  运行：sh '(.*)'$", out, re.M).group(1)
        (root / "sandbox.env").write_text("export PATH=/usr/bin:/bin\n", encoding="utf-8")
        p = subprocess.run(["sh", script], stdin=subprocess.DEVNULL, capture_output=True)
        self.assertEqual(p.returncode, 1)
        self.assertIn("沙盒的 gh 不在 PATH 首位", text(p.stderr))
        self.assertFalse((root / "releases" / CONTINUOUS / ASSET).exists())

    def test_ctrl_c_during_the_held_upload_restores_the_old_asset(self):
        env = dict(os.environ, QL_TOOL=str(TOOL), SANDBOX_GH="stand-in", SANDBOX_HOLD_UPLOAD="1")
        p = subprocess.Popen([str(REPO_ROOT / "scripts" / "sandbox-publish.sh")], env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
        root = None
        for line in iter(p.stdout.readline, b""):
            m = re.match(r"沙盒已建好：(\S+)$", text(line))
            if m:
                root = Path(m.group(1))
                self.addCleanup(shutil.rmtree, root, True)
            if root and text(line).startswith("==> 发布新的 continuous-bootstrap 资产"):
                deadline = time.monotonic() + 60
                while not (root / "control" / "hold-taken.1").exists() and time.monotonic() < deadline:
                    time.sleep(0.05)
                os.killpg(p.pid, signal.SIGINT)
                break
        out, err = p.communicate(timeout=120)
        for ws in WORKSPACE.findall(text(out)):
            self.addCleanup(shutil.rmtree, ws, True)
        self.assertEqual(p.returncode, 1, text(out) + text(err))
        self.assertIn("运行中收到了终止信号", text(out))
        self.assertIn("收到信号 SIGINT，中止发布。", text(err))
        self.assertEqual((root / "releases" / CONTINUOUS / ASSET).read_bytes(), OLD_ASSET)


class InterruptionCases:
    """Signals inside and before the window that protects the replace; mixed
    into an E2E class, whose sandbox gives the client."""

    def interrupted_run(self, sb, moment, signals):
        """A publish whose client calls from `moment` on are held: the Nth
        (target, signal) of `signals` is sent while the Nth such call waits."""
        action, skip = HELD_CALL[moment]
        sb.gh.hold(CONTINUOUS, action, skip=skip, times=len(signals))
        before = len(sb.gh_calls())
        p = sb.start_tool("--publish", start_new_session=True)
        sent = 0
        try:
            for n, (target, sig) in enumerate(signals, 1):
                if not sb.gh.wait_for_hold(n, p):
                    break
                (os.killpg if target == "group" else os.kill)(p.pid, sig)
                # A client that got the signal is gone; one that did not goes on.
                sb.gh.release_holds(drop=target == "group")
                sent = n
        finally:
            if sent < len(signals):
                with contextlib.suppress(ProcessLookupError):
                    os.killpg(p.pid, signal.SIGKILL)
            run = sb.finish_tool(p, timeout=120)
            sb.gh.release_holds(drop=True)
        run.gh = sb.gh_calls()[before:]
        self.assertEqual(sent, len(signals), f"hold {sent + 1} was never taken" + self.describe(run))
        return run

    def assertOldAssetServedAfterOneRestore(self, sb, p, plan):
        restores = [c for c in p.gh if c.argv == plan.restore_argv]
        self.assertEqual([c.status for c in restores], [0], "not exactly one restore, or it failed")
        self.assertEqual(sb.read_asset(CONTINUOUS), OLD_ASSET)
        self.assertEqual(read(plan.backup), OLD_ASSET)

    def test_a_signal_in_the_window_ends_with_the_old_asset_restored(self):
        for target, moment, sig in INTERRUPTIONS:
            with self.subTest(target=target, moment=moment, signal=sig.name):
                sb = self.sandbox()
                p = self.interrupted_run(sb, moment, [(target, sig)])
                self.assertStatus(p, 1)
                plan = self.plan(sb, p)
                if target == "tool":
                    up = self.call(p, plan.upload_argv)
                    report = UPLOADED_NOT_FINISHED + RESTORED
                elif moment == "upload":
                    up = None
                    self.assertNotIn(plan.upload_argv, [c.argv for c in p.gh], "the killed upload ended by itself")
                    report = failure_text("发布新资产失败" + RESTORED, "", "")
                else:
                    up = self.call(p, plan.upload_argv)
                    report = UPLOADED_NOT_FINISHED + RESTORED + "\n" + step_failure_text(plan.argv[moment], "", "")
                self.assertEqual(text(p.stdout), plan.stdout(until=moment, upload=up))
                self.assertStderr(p, plan.stderr_items(until=moment, upload=up),
                                  ends_uncaught(interrupted(sig.name, report + backup_note(plan.backup))))
                self.assertOldAssetServedAfterOneRestore(sb, p, plan)

    def test_a_second_ctrl_c_may_end_the_restore_too(self):
        sb = self.sandbox()
        p = self.interrupted_run(sb, "upload", [("group", signal.SIGINT)] * 2)
        self.assertStatus(p, 1)
        plan = self.plan(sb, p)
        self.assertEqual(text(p.stdout), plan.stdout(until="upload"))
        self.assertStderr(p, plan.stderr_items(until="upload"),
                          ends_uncaught(interrupted("SIGINT", restore_failed_text("", "", "", "", plan.backup))))
        # The command the report gives puts the old asset back.
        command = shlex.split(text(p.stderr).rsplit("手动恢复命令：", 1)[1])
        by_hand = subprocess.run(command, cwd=sb.work, env=sb.tool_env(), stdin=subprocess.DEVNULL,
                                 capture_output=True, timeout=120)
        self.assertEqual(by_hand.returncode, 0, by_hand.stderr)
        self.assertEqual(sb.read_asset(CONTINUOUS), OLD_ASSET)

    def test_before_the_window_a_signal_has_its_default_effect(self):
        sb = self.sandbox()
        p = self.interrupted_run(sb, "backup", [("group", signal.SIGINT)])
        self.assertEqual(p.returncode, -signal.SIGINT, self.describe(p))
        plan = self.plan(sb, p)
        self.assertEqual(text(p.stdout), plan.stdout(until="backup"))
        self.assertNotIn(plan.upload_argv, [c.argv for c in p.gh])
        self.assertEqual(sb.read_asset(CONTINUOUS), OLD_ASSET)


class Interruptions(InterruptionCases, E2E):
    pass


class RuntimeSignals(E2E):
    def test_publish_runs_to_its_end_when_standard_output_is_closed(self):
        sb = self.sandbox()
        reader, writer = os.pipe()
        os.close(reader)
        try:
            p = self.publish(sb, stdout=writer)
        finally:
            os.close(writer)
        self.assertStatus(p, 0)
        plan = Plan(sb.work, sb.workspaces[-1], sb.head())
        up = self.call(p, plan.upload_argv)
        self.assertStderr(p, plan.stderr_items(upload=up), ENDS_CLEANLY)
        built = read(plan.archive)
        self.assertEqual(sb.read_asset(CONTINUOUS), built)
        self.assertEqual(read(plan.verify), built)

    def test_publish_started_with_sigchld_ignored(self):
        sb = self.sandbox()
        p = self.publish(sb, preexec_fn=lambda: signal.signal(signal.SIGCHLD, signal.SIG_IGN))
        self.assertPublished(sb, p)


class HeapStress(E2E):
    MB = 3

    def test_small_heap_with_trace_and_a_loud_build(self):
        sb = self.sandbox(build_output_mb=self.MB)
        p = self.publish(sb, env={"QL_GC_INITIAL_HEAP_SIZE_MB": "1", "QL_GC_DEBUG_FLAG": "1"})
        self.assertStatus(p, 0)
        err = text(p.stderr)
        heap_line = "锦码初始堆已设为 1.00 MB\n"
        self.assertTrue(err.startswith(heap_line), err[:200])
        rest, collections = strip_gc_trace(err[len(heap_line):])
        self.assertGreater(collections, 0, "no collector trace line")
        self.assertEqual([line for line in rest.splitlines() if line.startswith("第 ") and "次垃圾回收" in line],
                         [], "malformed collector trace line")
        plan, blocks = self.assertPublished(sb, p, stderr=rest)
        make = next(b for b in blocks if b.key == "make")
        lines = STRESS_LINES_PER_MB * self.MB
        self.assertEqual(make.out, (STRESS_LINE_OUT + "\n") * lines + MAKE_OUTPUT)
        self.assertEqual(make.err, (STRESS_LINE_ERR + "\n") * lines)
        self.assertEqual(sb.read_asset(CONTINUOUS), read(plan.archive))


if __name__ == "__main__":
    unittest.main()
