"""Checks of the sandbox itself, without the release tool.

The main check walks the publish command sequence by hand, command by
command, in a sandbox: if the world is right for that, a failing end-to-end
test points at the tool, not at the sandbox.
"""

import os
import stat
import subprocess
import tarfile
import unittest

from sandbox import (ASSET, CONTINUOUS, GH_REPO, HISTORICAL, OLD_ASSET, STRESS_LINE_ERR,
                     STRESS_LINE_OUT, STRESS_LINES_PER_MB, Sandbox)


def run(sb, argv, cwd=None):
    return subprocess.run(argv, cwd=cwd or sb.work, env=sb.tool_env(), stdin=subprocess.DEVNULL,
                          capture_output=True)


def must(sb, argv):
    p = run(sb, argv)
    if p.returncode != 0:
        raise AssertionError(f"{argv} failed ({p.returncode}):\n{p.stdout!r}\n{p.stderr!r}")
    return p.stdout.decode()


def build_bundle(sb):
    """The build half of a publish; returns (workspace, archive path)."""
    work = str(sb.work)
    assert must(sb, ["git", "branch", "--show-current"]) == "qlbs\n"
    must(sb, ["git", "fetch", "origin", "qlbs"])
    assert must(sb, ["git", "rev-parse", "HEAD"]) == must(sb, ["git", "rev-parse", "origin/qlbs"])
    assert must(sb, ["git", "status", "--porcelain", "--untracked-files=normal"]) == ""
    ws = must(sb, ["mktemp", "-d", "/tmp/qelun-continuous-bootstrap.XXXXXX"]).rstrip("\n")
    sb.track_workspace(ws)
    must(sb, ["gh", "auth", "status"])
    must(sb, ["make", "连续自举", "锦构"])
    must(sb, ["./ql锦构", "自举包", "--编译器", f"{work}/ql3_bs", "--输出", f"{ws}/ql-bootstrap"])
    must(sb, ["cp", "-R", f"{ws}/ql-bootstrap", f"{ws}/重建验证"])
    must(sb, [f"{ws}/重建验证/构建.sh"])
    must(sb, [f"{ws}/重建验证/ql_bs_stable", "--version"])
    must(sb, [f"{ws}/重建验证/ql锦构_stable", "-h"])
    archive = f"{ws}/{ASSET}"
    must(sb, ["env", "COPYFILE_DISABLE=1", "tar", "--no-xattrs", "-czf", archive, "-C", ws, "ql-bootstrap"])
    return ws, archive


class PublishSequenceByHand(unittest.TestCase):
    def test_whole_sequence_runs_in_the_sandbox(self):
        with Sandbox() as sb:
            ws, archive = build_bundle(sb)
            commit = must(sb, ["git", "rev-parse", "HEAD"]).strip()
            hist = f"{ws}/bootstrap-bundle-{commit}.tar.gz"
            names = must(sb, ["gh", "release", "view", HISTORICAL, "--repo", GH_REPO,
                              "--json", "assets", "--jq", ".assets[].name"])
            self.assertEqual(names, "")
            must(sb, ["cp", archive, hist])
            must(sb, ["gh", "release", "upload", HISTORICAL, hist, "--repo", GH_REPO])
            must(sb, ["mkdir", "-p", f"{ws}/发布前备份"])
            must(sb, ["gh", "release", "download", CONTINUOUS, "--pattern", ASSET,
                      "--dir", f"{ws}/发布前备份", "--clobber", "--repo", GH_REPO])
            must(sb, ["gh", "release", "upload", CONTINUOUS, archive, "--clobber", "--repo", GH_REPO])
            must(sb, ["mkdir", "-p", f"{ws}/发布后核验"])
            must(sb, ["gh", "release", "download", CONTINUOUS, "--pattern", ASSET,
                      "--dir", f"{ws}/发布后核验", "--clobber", "--repo", GH_REPO])
            must(sb, ["cmp", archive, f"{ws}/发布后核验/{ASSET}"])

            # The world is as the tool expects to leave it.
            self.assertEqual(must(sb, ["git", "status", "--porcelain", "--untracked-files=normal"]), "")
            with open(f"{ws}/发布前备份/{ASSET}", "rb") as f:
                self.assertEqual(f.read(), OLD_ASSET)
            with open(archive, "rb") as f:
                built = f.read()
            self.assertEqual(sb.read_asset(CONTINUOUS), built)
            self.assertEqual(sb.list_releases(),
                             {CONTINUOUS: [ASSET], HISTORICAL: [f"bootstrap-bundle-{commit}.tar.gz"]})
            with tarfile.open(archive) as t:
                members = t.getnames()
            self.assertTrue(all(m == "ql-bootstrap" or m.startswith("ql-bootstrap/") for m in members))
            self.assertIn("ql-bootstrap/构建.sh", members)
            self.assertFalse([m for m in members if m.endswith("_stable")])
            # The rebuild ran in the copy only, and left its products there.
            self.assertTrue(os.access(f"{ws}/重建验证/ql_bs_stable", os.X_OK))
            self.assertFalse(os.path.exists(f"{ws}/ql-bootstrap/ql_bs_stable"))
            # The stand-in kept a log line per call.
            calls = [c.argv[:3] for c in sb.gh_calls()]
            self.assertEqual(calls, [["auth", "status"], ["release", "view", HISTORICAL],
                                     ["release", "upload", HISTORICAL], ["release", "download", CONTINUOUS],
                                     ["release", "upload", CONTINUOUS], ["release", "download", CONTINUOUS]])
            log = (sb.root / "gh-calls.log").read_text(encoding="utf-8").splitlines()
            self.assertEqual(log[0], "auth status")
            self.assertEqual(len(log), 6)

    def test_build_script_rebuilds_next_to_itself_from_anywhere(self):
        with Sandbox() as sb:
            ws, _ = build_bundle(sb)
            must(sb, ["cp", "-R", f"{ws}/ql-bootstrap", f"{ws}/elsewhere"])
            p = run(sb, [f"{ws}/elsewhere/构建.sh"], cwd="/")
            self.assertEqual(p.returncode, 0, p.stderr)
            self.assertTrue(os.access(f"{ws}/elsewhere/ql锦构_stable", os.X_OK))


class FaultSwitches(unittest.TestCase):
    # option, the command (by position in the build) that must fail, and how
    CASES = [
        ({"make_fails": True}, "make", 2),
        ({"rebuild_fails": True}, "rebuild", 1),
        ({"seed_fails": "ql_bs_stable"}, "seed_compiler", 1),
        ({"seed_fails": "ql锦构_stable"}, "seed_tool", 1),
    ]

    def test_each_switch_breaks_its_own_command(self):
        for opts, failing, status in self.CASES:
            with self.subTest(**opts), Sandbox(**opts) as sb:
                ws = must(sb, ["mktemp", "-d", "/tmp/qelun-continuous-bootstrap.XXXXXX"]).strip()
                sb.track_workspace(ws)
                work = str(sb.work)
                steps = [
                    ("make", ["make", "连续自举", "锦构"]),
                    ("export", ["./ql锦构", "自举包", "--编译器", f"{work}/ql3_bs", "--输出", f"{ws}/ql-bootstrap"]),
                    ("copy", ["cp", "-R", f"{ws}/ql-bootstrap", f"{ws}/重建验证"]),
                    ("rebuild", [f"{ws}/重建验证/构建.sh"]),
                    ("seed_compiler", [f"{ws}/重建验证/ql_bs_stable", "--version"]),
                    ("seed_tool", [f"{ws}/重建验证/ql锦构_stable", "-h"]),
                ]
                for key, argv in steps:
                    p = run(sb, argv)
                    if key == failing:
                        self.assertEqual(p.returncode, status, p.stderr)
                        self.assertNotEqual(p.stderr, b"")
                        break
                    self.assertEqual(p.returncode, 0, (key, p.stderr))

    def test_build_script_not_executable(self):
        with Sandbox(build_script_not_executable=True) as sb:
            must(sb, ["make", "连续自举", "锦构"])
            out = sb.root / "export"
            must(sb, ["./ql锦构", "自举包", "--编译器", f"{sb.work}/ql3_bs", "--输出", str(out)])
            mode = (out / "构建.sh").stat().st_mode
            self.assertFalse(mode & (stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH))
            with self.assertRaises(PermissionError):
                run(sb, [str(out / "构建.sh")])

    def test_build_output_is_the_requested_size_on_both_streams(self):
        with Sandbox(build_output_mb=1) as sb:
            p = run(sb, ["make", "连续自举"])
            self.assertEqual(p.returncode, 0)
            self.assertEqual(p.stderr, ((STRESS_LINE_ERR + "\n") * STRESS_LINES_PER_MB).encode())
            self.assertTrue(p.stdout.startswith(((STRESS_LINE_OUT + "\n") * STRESS_LINES_PER_MB).encode()))
            self.assertEqual(len(p.stderr), 1 << 20)

    def test_configure_commits_and_pushes(self):
        with Sandbox() as sb:
            sb.configure(make_fails=True)
            self.assertEqual(sb.head(), sb.remote_head())
            self.assertEqual(sb.git("status", "--porcelain"), "")
            self.assertEqual(run(sb, ["make", "连续自举", "锦构"]).returncode, 2)


class StandInClient(unittest.TestCase):
    def gh(self, sb, *argv):
        p = run(sb, ["gh", *argv])
        return p.returncode, p.stdout.decode(), p.stderr.decode()

    def test_only_the_tools_and_the_recovery_recipes_argument_vectors_are_accepted(self):
        with Sandbox() as sb:
            f = str(sb.root / "x.tar.gz")
            (sb.root / "x.tar.gz").write_bytes(b"x")
            rejected = [
                [],
                ["auth"],
                ["auth", "status", "--hostname", "github.com"],
                ["release", "view", CONTINUOUS, "--repo", GH_REPO, "--json", "assets", "--jq", ".assets[].url"],
                ["release", "view", HISTORICAL, "--json", "assets", "--jq", ".assets[].name"],
                ["release", "upload", HISTORICAL, f, "--repo", "someone/else"],
                ["release", "upload", HISTORICAL, f, "--repo", GH_REPO, "--clobber"],
                ["release", "upload", CONTINUOUS, f, "--clobber"],
                ["release", "download", CONTINUOUS, "--pattern", ASSET, "--dir", "d", "--clobber"],
                ["release", "download", CONTINUOUS, "--pattern", ASSET, "--dir", "d", "--repo", GH_REPO, "--clobber"],
            ]
            for argv in rejected:
                with self.subTest(argv=argv):
                    status, out, err = self.gh(sb, *argv)
                    self.assertEqual((status, out), (1, ""))
                    self.assertIn("unsupported arguments", err)
            self.assertEqual(sb.list_releases(), {CONTINUOUS: [ASSET], HISTORICAL: []})
            self.assertEqual(len(sb.gh_calls()), len(rejected))

    def test_recovery_recipe_lists_any_release_and_downloads_without_overwriting(self):
        with Sandbox() as sb:
            view = ["release", "view", CONTINUOUS, "--repo", GH_REPO, "--json", "assets", "--jq", ".assets[].name"]
            self.assertEqual(self.gh(sb, *view), (0, ASSET + "\n", ""))
            folder = sb.root / "served"
            download = ["release", "download", CONTINUOUS, "--pattern", ASSET, "--dir", str(folder), "--repo", GH_REPO]
            self.assertEqual(self.gh(sb, *download)[0], 0)
            self.assertEqual((folder / ASSET).read_bytes(), OLD_ASSET)
            # Without --clobber a file already there stays, as with the real client.
            (folder / ASSET).write_bytes(b"kept")
            status, out, err = self.gh(sb, *download)
            self.assertEqual((status, out), (1, ""))
            self.assertIn("already exists", err)
            self.assertEqual((folder / ASSET).read_bytes(), b"kept")

    def test_upload_and_download_semantics(self):
        with Sandbox() as sb:
            a = sb.root / "a" / "bootstrap-bundle-1.tar.gz"
            a.parent.mkdir()
            a.write_bytes(b"first")
            up = ["release", "upload", HISTORICAL, str(a), "--repo", GH_REPO]
            self.assertEqual(self.gh(sb, *up)[0], 0)
            a.write_bytes(b"second")
            status, _, err = self.gh(sb, *up)
            self.assertEqual(status, 1)
            self.assertIn("already exists", err)
            self.assertEqual(sb.read_asset(HISTORICAL, a.name), b"first")
            self.assertEqual(self.gh(sb, "release", "view", HISTORICAL, "--repo", GH_REPO, "--json", "assets",
                                     "--jq", ".assets[].name")[1], "bootstrap-bundle-1.tar.gz\n")

            new = sb.root / ASSET
            new.write_bytes(b"new bundle")
            self.assertEqual(self.gh(sb, "release", "upload", CONTINUOUS, str(new), "--clobber",
                                     "--repo", GH_REPO)[0], 0)
            self.assertEqual(sb.read_asset(CONTINUOUS), b"new bundle")

            d = sb.root / "down"
            d.mkdir()
            (d / ASSET).write_bytes(b"stale local file that is longer")
            dl = ["release", "download", CONTINUOUS, "--pattern", ASSET, "--dir", str(d), "--clobber",
                  "--repo", GH_REPO]
            self.assertEqual(self.gh(sb, *dl)[0], 0)
            self.assertEqual((d / ASSET).read_bytes(), b"new bundle")
            missing = dl.copy()
            missing[4] = "nothing-like-this.tar.gz"
            self.assertEqual(self.gh(sb, *missing)[0], 1)
            no_release = dl.copy()
            no_release[2] = "no-such-release"
            status, _, err = self.gh(sb, *no_release)
            self.assertEqual((status, err), (1, "release not found\n"))

    def test_faults(self):
        with Sandbox() as sb:
            sb.gh.set_logged_in(False)
            self.assertEqual(self.gh(sb, "auth", "status")[0], 1)
            sb.gh.set_logged_in(True)
            self.assertEqual(self.gh(sb, "auth", "status")[0], 0)

            f = sb.root / ASSET
            f.write_bytes(b"0123456789")
            up = ["release", "upload", CONTINUOUS, str(f), "--clobber", "--repo", GH_REPO]
            sb.gh.fail_uploads(CONTINUOUS, 2)
            self.assertEqual(self.gh(sb, *up)[0], 1)
            # A failed replacing upload has already removed the old asset.
            self.assertEqual(sb.asset_names(CONTINUOUS), [])
            status, out, err = self.gh(sb, *up)
            self.assertEqual(status, 1)
            self.assertIn(str(f), err)
            self.assertEqual(self.gh(sb, *up)[0], 0)
            self.assertEqual(sb.read_asset(CONTINUOUS), b"0123456789")

            sb.gh.corrupt_uploads(CONTINUOUS)
            self.assertEqual(self.gh(sb, *up)[0], 0)
            self.assertEqual(sb.read_asset(CONTINUOUS), b"01234")
            # Each call is recorded with what it printed.
            last = sb.gh_calls()[-1]
            self.assertEqual((last.argv, last.status), (up, 0))
            self.assertIn("Upload complete", last.stderr)


class RepositoryStates(unittest.TestCase):
    def porcelain(self, sb):
        return sb.git("status", "--porcelain", "--untracked-files=normal")

    def test_states(self):
        with Sandbox() as sb:
            start = sb.head()
            self.assertEqual(self.porcelain(sb), "")
            sb.make_dirty()
            sb.add_untracked()
            self.assertEqual(self.porcelain(sb), " M README.md\n?? notes.txt\n")
        with Sandbox() as sb:
            local = sb.make_unpushed()
            self.assertNotEqual(local, sb.remote_head())
        with Sandbox() as sb:
            before = sb.head()
            remote = sb.make_behind()
            sb.git("fetch", "-q", "origin", "qlbs")
            self.assertEqual(sb.git("rev-parse", "origin/qlbs").strip(), remote)
            self.assertEqual(sb.head(), before)
            self.assertNotEqual(remote, before)
        with Sandbox() as sb:
            sb.switch_branch("feature")
            self.assertEqual(sb.git("branch", "--show-current"), "feature\n")
            sb.detach()
            self.assertEqual(sb.git("branch", "--show-current"), "")
            wt = sb.add_worktree()
            self.assertTrue((wt / ".git").is_file())
            self.assertTrue((wt / "锦码编译器" / "入口。锦").is_file())
        self.assertNotEqual(start, "")

    def test_cleanup_removes_sandbox_and_noted_workspaces(self):
        sb = Sandbox()
        ws = must(sb, ["mktemp", "-d", "/tmp/qelun-continuous-bootstrap.XXXXXX"]).strip()
        # The mktemp on the tool's PATH notes what it made.
        self.assertEqual(sb._mktemp_made(), [ws])
        sb.track_workspace(ws)
        sb.cleanup()
        self.assertFalse(os.path.exists(ws))
        self.assertFalse(sb.root.exists())


if __name__ == "__main__":
    unittest.main()
