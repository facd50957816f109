"""The project's shell scripts hold to POSIX sh, and their macOS branches do
what they say, checked here on any system: `uname` on PATH answers Darwin,
and stand-ins for Homebrew, CMake, apt and dpkg record what they are asked.

    python3 tests/tools/scripts.py [-v]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
SCRIPTS = ["scripts/setup.sh", "scripts/test.sh", "scripts/sandbox-publish.sh", "tests/fuzz/运行.sh", ".ci/run"]
SHELL = shutil.which("dash") or "/bin/sh"

sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import sandbox  # noqa: E402
from github_emulator import missing_prerequisites  # noqa: E402


class PosixShell(unittest.TestCase):
    def test_every_script_asks_for_sh(self):
        for script in SCRIPTS:
            with self.subTest(script):
                first = (ROOT / script).read_text(encoding="utf-8").splitlines()[0]
                self.assertEqual(first, "#!/bin/sh")

    @unittest.skipUnless(shutil.which("checkbashisms"), "checkbashisms (Debian's devscripts) is not installed")
    def test_checkbashisms_finds_nothing(self):
        p = subprocess.run(["checkbashisms", "--posix", *SCRIPTS], cwd=ROOT, capture_output=True, text=True)
        self.assertEqual((p.returncode, p.stdout + p.stderr), (0, ""))

    @unittest.skipUnless(shutil.which("dash"), "dash is not installed")
    def test_dash_reads_every_script(self):
        for script in SCRIPTS:
            with self.subTest(script):
                p = subprocess.run(["dash", "-n", script], cwd=ROOT, capture_output=True, text=True)
                self.assertEqual((p.returncode, p.stderr), (0, ""))


RECORDER = """#!/bin/sh
printf '%s\\n' "$(basename "$0") $*" >> "{log}"
{body}
"""


class OnMacOS(unittest.TestCase):
    """The scripts as a Mac runs them, under dash where it is installed."""

    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="ql-scripts-"))
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.bin = self.dir / "bin"
        self.bin.mkdir()
        self.log = self.dir / "calls.log"
        self.fake("uname", "echo Darwin")
        # Asking Debian's package tools anything on a Mac is the fault.
        for tool in ("apt-get", "apt", "dpkg", "dpkg-query"):
            self.fake(tool, "exit 97")

    def fake(self, name, body):
        path = self.bin / name
        path.write_text(RECORDER.format(log=self.log, body=body), encoding="utf-8")
        path.chmod(0o755)

    def run_script(self, *argv, env=None, path=None):
        """Runs a script with the stand-ins first on PATH (before `path`, by
        default the usual PATH)."""
        e = dict(os.environ, PATH=f"{self.bin}{os.pathsep}{path or os.environ['PATH']}", **(env or {}))
        return subprocess.run([SHELL, *argv], cwd=ROOT, env=e, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=120)

    def calls(self):
        return self.log.read_text(encoding="utf-8").splitlines() if self.log.exists() else []

    def test_setup_installs_with_homebrew_what_the_command_needs(self):
        # arguments, the formulae brew is asked to install
        cases = [
            ([], "cmake ninja googletest python"),
            (["--tests"], "cmake ninja googletest python checkbashisms dash"),
        ]
        self.fake("brew", '[ "$1" = list ] && exit 1; exit 0')
        self.fake("cmake", "exit 0")
        for argv, formulae in cases:
            with self.subTest(argv=argv):
                self.log.unlink(missing_ok=True)
                p = self.run_script("scripts/setup.sh", *argv)
                self.assertEqual(p.returncode, 0, p.stderr)
                calls = self.calls()
                self.assertIn(f"brew install {formulae}", calls)
                self.assertFalse([c for c in calls if c.split()[0].startswith(("apt", "dpkg"))], calls)
                self.assertEqual([c for c in calls if c.startswith("cmake")],
                                 ["cmake -S . -B build -G Ninja", "cmake --build build"])

    def test_setup_installs_nothing_that_is_there(self):
        self.fake("brew", "exit 0")
        self.fake("cmake", "exit 0")
        p = self.run_script("scripts/setup.sh", "--tests")
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertFalse([c for c in self.calls() if c.startswith("brew install")])

    def test_setup_without_homebrew_says_what_to_install(self):
        # The fake cmake shows whether the build ran.
        self.fake("cmake", "exit 0")
        p = self.run_script("scripts/setup.sh", path=sandbox.make_path_without("brew", self.dir / "path"))
        self.assertEqual(p.returncode, 1)
        self.assertIn("brew install cmake ninja googletest python", p.stderr)
        self.assertEqual(self.calls(), ["uname -s"])

    def test_test_phases_that_a_mac_cannot_run_skip_saying_why(self):
        phases = ["单元测试：build-posix-fallbacks", "单元测试与编译检查：build-libcxx", "交叉构建：build-arm64",
                  "arm64 模拟运行：主机页大小", "arm64 模拟运行：16 KiB 页"]
        p = self.run_script("scripts/test.sh", *phases)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        summary = p.stdout.split("==> 各阶段结果\n", 1)[1].splitlines()
        self.assertEqual(len(summary), len(phases))
        for line, name in zip(summary, phases):
            self.assertRegex(line, rf"^ +\d+ 秒  跳过  {name}（.+）$")
        self.assertFalse([c for c in self.calls() if not c.startswith("uname")], "a phase ran something")

    def test_test_refuses_a_phase_it_does_not_have(self):
        p = self.run_script("scripts/test.sh", "没有这个阶段")
        self.assertEqual(p.returncode, 1)
        self.assertIn("没有名为“没有这个阶段”的阶段", p.stderr)

    def test_fuzzing_without_libfuzzer_skips_saying_how_to_get_one(self):
        self.fake("no-fuzzer-c++", "exit 1")
        p = self.run_script("tests/fuzz/运行.sh", "1", env={"QELUN_FUZZ_CXX": str(self.bin / "no-fuzzer-c++")})
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertIn("跳过模糊测试", p.stdout)
        self.assertIn("brew --prefix llvm", p.stdout)
        self.assertFalse([c for c in self.calls() if c.startswith(("apt", "dpkg", "cmake"))])

    def test_sandbox_uses_the_stand_in_github_and_the_emulators_tests_skip_saying_why(self):
        real = sys.platform
        sys.platform = "darwin"
        try:
            side, why = sandbox.default_github_side()
            skipped = missing_prerequisites()
        finally:
            sys.platform = real
        self.assertEqual(side, "stand-in")
        self.assertIn("SSL_CERT_FILE", why)
        self.assertIn("SSL_CERT_FILE", skipped)


if __name__ == "__main__":
    unittest.main()
