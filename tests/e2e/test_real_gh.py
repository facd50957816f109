"""End-to-end runs of the built release tool with Debian's gh and real git,
against the emulated GitHub on loopback.

The same assertions as the stand-in runs of test_publish.py (exact standard
output, exception texts, exit status, the releases afterwards), here with
the outputs of the real client, and in addition what only the emulator's
request log shows: nothing on "continuous-bootstrap" is touched before the
backup has arrived whole, and the restore is one run of the client. What
gh itself prints, and how often it retries, is the client's: where the
tool's report quotes gh, the quote is taken from the recorded call and only
its words of messages.py are looked for.

Skipped when gh (or openssl, for the test certificates) is missing, or the
tool is not built.  The tool is build/ql发布连续自举包, or the file named by
QL_TOOL.
"""

import os
import re
import socket
import subprocess
import unittest

from github_emulator import messages, missing_prerequisites
from github_emulator.backend import stop_detached
from github_emulator.server import UNKNOWN_REQUEST
from github_emulator.sandbox_backend import RealGh
from sandbox import ASSET, CONTINUOUS, GH_REPO, HISTORICAL, OLD_ASSET, Sandbox
from test_publish import (SANDBOX_UPLOAD_CASES, E2E, TOOL, InterruptionCases, RecoveryCases, read,
                          run_printed_recipe, run_sandbox_script, text)
from transcript import (STEP_FAILS, SUCCESS_LINE, backup_note, ends_uncaught, failure_text,
                        restore_failed_text)


def setUpModule():
    reason = missing_prerequisites()
    if reason:
        raise unittest.SkipTest(reason)
    if not TOOL.is_file():
        if os.environ.get("QL_TOOL"):
            raise RuntimeError(f"QL_TOOL names no file: {TOOL}")
        raise unittest.SkipTest(f"the release tool is not built yet: {TOOL}")


class RealClient(E2E):
    def sandbox(self, **kw):
        sb = Sandbox(tool=TOOL, gh=RealGh(), **kw)
        self.addCleanup(sb.cleanup)
        self.github = sb.gh.github
        return sb

    def publish(self, sb, *args, **kw):
        self.github.clear_requests()
        p = super().publish(sb, *args, **kw)
        # Whatever this gh sends for the tool's commands, the emulator serves.
        self.assertEqual([(r["method"], r["path"]) for r in self.github.requests()
                          if r.get("fault") == UNKNOWN_REQUEST], [])
        return p

    # -- what the client sees -------------------------------------------

    def through_client(self, tag, name):
        """Asset `name` of `tag` as gh downloads it (not via the record)."""
        folder = os.path.join(self.github.root, "check-" + os.urandom(4).hex())
        p = self.github.gh("release", "download", tag, "--pattern", name,
                           "--dir", folder, "--clobber", "--repo", GH_REPO,
                           record=False)
        self.assertEqual(p.returncode, 0, p.stderr)
        return read(os.path.join(folder, name))

    def served(self):
        """{tag: {name: bytes as downloaded by gh}} for both releases."""
        return {tag: {name: self.through_client(tag, name)
                      for name in self.github.list_assets(tag)}
                for tag in (HISTORICAL, CONTINUOUS)}

    # -- what the request log shows -------------------------------------

    def continuous_writes(self, requests, asset_ids):
        """Indexes of the requests that change "continuous-bootstrap":
        deletes of its assets `asset_ids` and uploads to it."""
        deletes = {"/api/v3/repos/%s/releases/assets/%d" % (GH_REPO, i)
                   for i in asset_ids}
        upload = self.github.upload_path(CONTINUOUS)
        return [i for i, r in enumerate(requests)
                if (r["method"] == "DELETE" and r["path"] in deletes)
                or (r["method"] == "POST" and r["path"] == upload)]

    def assertNothingTouchedBeforeTheBackup(self, old_ids):
        """The old asset was downloaded whole before any change to the
        release; returns the request log of the run."""
        requests = self.github.requests()
        backups = [i for i, r in enumerate(requests)
                   if r["path"] in {"/_storage/%d" % a for a in old_ids}
                   and r["status"] == 200 and "fault" not in r]
        writes = self.continuous_writes(requests, old_ids)
        if writes:
            self.assertTrue(backups, "the release changed, no backup came")
            self.assertLess(backups[0], writes[0],
                            "the release changed before the backup came")
        return requests

    def uploads_to_continuous(self, p):
        return [c.argv for c in p.gh
                if c.argv[:3] == ["release", "upload", CONTINUOUS]]

    def posts(self, requests, tag):
        path = self.github.upload_path(tag)
        return [r["status"] for r in requests
                if r["method"] == "POST" and r["path"] == path]

    def block(self, blocks, key):
        return next(b for b in blocks if b.key == key)


class Publishing(RealClient):
    def test_first_and_second_publish_of_one_commit(self):
        sb = self.sandbox()
        hist_name = f"bootstrap-bundle-{sb.head()}.tar.gz"

        old_ids = self.github.asset_ids(CONTINUOUS).values()
        first = self.publish(sb)
        plan1, blocks = self.assertPublished(sb, first)
        login = self.block(blocks, "login")
        self.assertIn(self.github.login, login.out + login.err)
        built1 = read(plan1.archive)
        self.assertEqual(self.served(), {HISTORICAL: {hist_name: built1},
                                         CONTINUOUS: {ASSET: built1}})
        self.assertEqual(read(plan1.backup), OLD_ASSET)
        requests = self.assertNothingTouchedBeforeTheBackup(old_ids)
        self.assertEqual(self.posts(requests, HISTORICAL), [201])
        self.assertEqual(self.posts(requests, CONTINUOUS), [201])
        hist_id = self.github.asset_ids(HISTORICAL)[hist_name]

        old_ids = self.github.asset_ids(CONTINUOUS).values()
        second = self.publish(sb)
        plan2, _ = self.assertPublished(sb, second, historical=False)
        built2 = read(plan2.archive)
        self.assertEqual(read(plan2.backup), built1)
        self.assertEqual(self.served(), {HISTORICAL: {hist_name: built1},
                                         CONTINUOUS: {ASSET: built2}})
        requests = self.assertNothingTouchedBeforeTheBackup(old_ids)
        self.assertEqual(self.posts(requests, HISTORICAL), [])
        self.assertEqual(self.github.asset_ids(HISTORICAL),
                         {hist_name: hist_id}, "the per-commit asset changed")


class FailedUpload(RealClient):
    def failed_run(self, sb):
        """A run whose upload failed: checks what every such run shares and
        returns (plan, upload call, restore call, request log)."""
        old_ids = self.github.asset_ids(CONTINUOUS).values()
        p = self.publish(sb)
        self.assertStatus(p, 1)
        plan = self.plan(sb, p)
        self.assertEqual(text(p.stdout), plan.stdout(until="upload"))
        self.assertEqual(self.uploads_to_continuous(p),
                         [plan.upload_argv, plan.restore_argv],
                         "not exactly one restore after the upload")
        self.assertEqual(read(plan.backup), OLD_ASSET)
        self.assertFalse(os.path.exists(os.path.join(plan.ws, "发布后核验")))
        self.assertEqual(self.github.list_assets(HISTORICAL),
                         [f"bootstrap-bundle-{plan.commit}.tar.gz"])
        requests = self.assertNothingTouchedBeforeTheBackup(old_ids)
        return p, plan, self.call(p, plan.upload_argv), \
            self.call(p, plan.restore_argv), requests

    def test_upload_fails_and_the_restore_succeeds(self):
        sb = self.sandbox()
        sb.gh.fail_uploads(CONTINUOUS, 1)
        p, plan, up, back, requests = self.failed_run(sb)
        self.assertEqual(up.status, 1)
        self.assertTrue(messages.says(up.stderr, messages.BAD_GATEWAY), up)
        self.assertEqual(back.status, 0)
        self.assertStderr(p, plan.stderr_items(until="upload"), ends_uncaught(
            failure_text("发布新资产失败；旧资产已经自动恢复", up.stdout,
                         up.stderr) + backup_note(plan.backup)))
        posts = self.posts(requests, CONTINUOUS)
        self.assertEqual((set(posts[:-1]), posts[-1]), ({502}, 201), posts)
        self.assertEqual(self.served()[CONTINUOUS], {ASSET: OLD_ASSET})

    def test_upload_and_restore_both_fail(self):
        # name, fault, a word of what gh says each time, the answer to
        # every upload request of the run, what the release serves afterwards
        cases = [
            ("every upload answers 502",
             lambda g: g.fail_uploads(CONTINUOUS, None),
             messages.BAD_GATEWAY, 502, {}),
            ("an asset that cannot be replaced",
             lambda g: g.jam_asset(CONTINUOUS, ASSET),
             messages.VALIDATION_FAILED, 422, {ASSET: OLD_ASSET}),
        ]
        for name, fault, said, posted, after in cases:
            with self.subTest(name):
                sb = self.sandbox()
                fault(self.github)
                p, plan, up, back, requests = self.failed_run(sb)
                for call in (up, back):
                    self.assertEqual(call.status, 1)
                    self.assertTrue(messages.says(call.stderr, said), call)
                message = restore_failed_text(up.stdout, up.stderr,
                                              back.stdout, back.stderr,
                                              plan.backup)
                self.assertStderr(p, plan.stderr_items(until="upload"),
                                  ends_uncaught(message))
                posts = self.posts(requests, CONTINUOUS)
                self.assertGreaterEqual(len(posts), 2, "not one upload and one restore")
                self.assertEqual(set(posts), {posted})
                self.assertEqual(self.served()[CONTINUOUS], after)


class Verification(RealClient):
    def test_verification_download_that_differs(self):
        # name, fault, the step that fails
        cases = [
            ("served shorter than uploaded",
             lambda g: g.cut_downloads(skip=1, full_length=False,
                                       tag=CONTINUOUS), "cmp"),
            ("storage kept half of the upload",
             lambda g: g.corrupt_uploads(CONTINUOUS), "cmp"),
            ("verification download cut short",
             lambda g: g.cut_downloads(skip=1, tag=CONTINUOUS),
             "verify_download"),
        ]
        for name, fault, step in cases:
            with self.subTest(name):
                sb = self.sandbox()
                fault(self.github)
                p = self.publish(sb)
                self.assertStatus(p, 1)
                plan = self.plan(sb, p)
                up = self.call(p, plan.upload_argv)
                self.assertEqual(text(p.stdout),
                                 plan.stdout(until=step, upload=up))
                self.assertNotIn(SUCCESS_LINE, text(p.stdout))
                blocks = self.assertStderr(
                    p, plan.stderr_items(until=step, upload=up), STEP_FAILS)
                self.assertGhBlocksMatchCalls(p, blocks, plan)
                if step == "verify_download":
                    self.assertTrue(messages.says(blocks[-1].err, messages.CUT_SHORT), blocks[-1])
                else:
                    self.assertNotEqual(blocks[-1].out + blocks[-1].err, "")
                # No restore: the new asset stays, the old lies in the
                # workspace.
                self.assertEqual(self.uploads_to_continuous(p),
                                 [plan.upload_argv])
                self.assertEqual(read(plan.backup), OLD_ASSET)
                self.assertNotEqual(read(plan.verify), read(plan.archive))
                self.assertEqual(self.github.list_assets(CONTINUOUS), [ASSET])


class Interruptions(InterruptionCases, RealClient):
    pass


class Recovery(RecoveryCases, RealClient):
    pass


class BackupAndLogin(RealClient):
    def test_backup_that_does_not_arrive_replaces_nothing(self):
        # name, sandbox releases, fault, what gh says
        cases = [
            ("download cut short", "default",
             lambda g: g.cut_downloads(tag=CONTINUOUS), messages.CUT_SHORT),
            ("release without the asset", None, lambda g: None,
             messages.NO_ASSETS),
        ]
        for name, releases, fault, said in cases:
            with self.subTest(name):
                sb = self.sandbox(releases=releases)
                if releases is None:
                    sb.create_release(CONTINUOUS, {})
                    sb.create_release(HISTORICAL, {})
                fault(self.github)
                before = self.github.asset_ids(CONTINUOUS)
                p = self.publish(sb)
                self.assertStatus(p, 1)
                plan = self.plan(sb, p)
                self.assertEqual(text(p.stdout), plan.stdout(until="backup"))
                blocks = self.assertStderr(
                    p, plan.stderr_items(until="backup"), STEP_FAILS)
                self.assertGhBlocksMatchCalls(p, blocks, plan)
                self.assertTrue(messages.says(blocks[-1].err, said), blocks[-1])
                self.assertEqual(self.uploads_to_continuous(p), [])
                self.assertEqual(self.continuous_writes(
                    self.github.requests(), before.values()), [])
                self.assertEqual(self.github.asset_ids(CONTINUOUS), before)
                if before:
                    self.assertEqual(self.served()[CONTINUOUS],
                                     {ASSET: OLD_ASSET})

    def test_refused_login_stops_before_the_build(self):
        sb = self.sandbox()
        sb.gh.set_logged_in(False)
        p = self.publish(sb)
        self.assertStatus(p, 1)
        plan = self.plan(sb, p)
        self.assertEqual(text(p.stdout), plan.stdout(until="login"))
        blocks = self.assertStderr(p, plan.stderr_items(until="login"),
                                   STEP_FAILS)
        self.assertIn(self.github.host, blocks[-1].out + blocks[-1].err)
        self.assertEqual([c.argv for c in p.gh], [["auth", "status"]])
        self.assertEqual({r["status"] for r in self.github.requests()}, {401})
        self.assertEqual(os.listdir(plan.ws), [])
        self.assertFalse((sb.work / "ql3_bs").exists(), "make ran")
        self.assertEqual(sb.list_releases(),
                         {CONTINUOUS: [ASSET], HISTORICAL: []})
        self.assertEqual(self.github.read_asset(CONTINUOUS, ASSET), OLD_ASSET)


def processes_mentioning(path):
    """Process ids whose command line names `path`."""
    listing = subprocess.run(["ps", "-A", "-o", "pid=", "-o", "args="],
                             capture_output=True, check=True).stdout
    return [int(pid) for pid, _, args in
            (line.strip().partition(b" ") for line in listing.splitlines())
            if path.encode() in args]


class SandboxScript(unittest.TestCase):
    def test_the_sandbox_demo_leaves_nothing_running(self):
        p, out, root = run_sandbox_script(self, SANDBOX_GH="emulator")
        self.assertEqual(p.returncode, 0, out + text(p.stderr))
        root = str(root)
        github = os.path.join(root, "github")
        self.addCleanup(stop_detached, github)  # only should the script fail to
        self.assertEqual(processes_mentioning(root), [])
        self.assertFalse(os.path.exists(os.path.join(github, "server.pid")))
        # State and request log stay, and the printed command serves them again
        # on the port the sandbox's gh settings name; here the port is closed.
        self.assertGreater(os.path.getsize(
            os.path.join(github, "state", "requests.jsonl")), 0)
        port = int(re.search(r"serve .* --port (\d+)$", out, re.M).group(1))
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", port), timeout=5).close()

    def test_upload_faults_reach_the_emulated_github(self):
        for settings, status, report, _ in SANDBOX_UPLOAD_CASES[1:]:
            with self.subTest(**settings):
                p, out, root = run_sandbox_script(self, SANDBOX_GH="emulator", **settings)
                self.addCleanup(stop_detached, os.path.join(root, "github"))
                self.assertEqual(p.returncode, status, out + text(p.stderr))
                self.assertIn(report, text(p.stderr))
                self.assertIn("再次运行（先在另一终端启动模拟 GitHub", out)
                # The printed recipe starts the stopped emulator, restores
                # and checks, and leaves it stopped again.
                recipe = run_printed_recipe(self, out)
                self.assertEqual(recipe.returncode, 0, text(recipe.stdout) + text(recipe.stderr))
                self.assertEqual(RealGh.read_state(root, CONTINUOUS, ASSET), OLD_ASSET)
                self.assertEqual(processes_mentioning(str(root)), [])


if __name__ == "__main__":
    unittest.main()
