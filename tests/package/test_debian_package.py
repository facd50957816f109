"""The Debian package that `cpack -G DEB` makes from the build.

The package is made once into a temporary folder and unpacked there; the tests
read its listing and control fields with dpkg-deb, run the unpacked tool and
render the unpacked manual page with man, so that a broken install rule, a
missing dependency or a manual page with warnings fails. Where lintian is
installed, it must find nothing to say with --pedantic beyond the overrides
for the tool's name.
"""

import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

PACKAGE = "qelun-release-tool"
TOOL = "ql发布连续自举包"
MANUAL = f"usr/share/man/man1/{TOOL}.1.gz"
USAGE = "用法：\n  ./ql锦构 构建 发布连续自举包\n  ./ql发布连续自举包 --publish\n\n"
# Rendering in the C locale would only say that Chinese cannot be shown.
MAN_ENV = {"LC_ALL": "C.UTF-8", "MANWIDTH": "80", "MANPAGER": "cat", "PAGER": "cat"}

EXPECTED = {
    # path (a folder ends in "/"): its mode as dpkg-deb lists it
    "usr/": "drwxr-xr-x",
    "usr/bin/": "drwxr-xr-x",
    f"usr/bin/{TOOL}": "-rwxr-xr-x",
    "usr/share/": "drwxr-xr-x",
    "usr/share/doc/": "drwxr-xr-x",
    f"usr/share/doc/{PACKAGE}/": "drwxr-xr-x",
    f"usr/share/doc/{PACKAGE}/README.md.gz": "-rw-r--r--",
    f"usr/share/doc/{PACKAGE}/changelog.gz": "-rw-r--r--",
    f"usr/share/doc/{PACKAGE}/copyright": "-rw-r--r--",
    "usr/share/lintian/": "drwxr-xr-x",
    "usr/share/lintian/overrides/": "drwxr-xr-x",
    f"usr/share/lintian/overrides/{PACKAGE}": "-rw-r--r--",
    "usr/share/man/": "drwxr-xr-x",
    "usr/share/man/man1/": "drwxr-xr-x",
    MANUAL: "-rw-r--r--",
}

NEEDED = ["dpkg-deb", "cpack", "man", "readelf"]
SOURCE_ROOT = Path(__file__).resolve().parent.parent.parent
DOC = f"usr/share/doc/{PACKAGE}"


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, text=True, timeout=240, **kw)


def setUpModule():
    global WORK, DEB, ROOT
    missing = [p for p in NEEDED if shutil.which(p) is None]
    if missing:
        raise RuntimeError(f"missing {missing}: scripts/setup.sh installs them (dpkg-dev, cmake, man-db)")
    config = os.environ.get("QL_CPACK_CONFIG")
    if not config or not os.path.isfile(config):
        raise RuntimeError(f"QL_CPACK_CONFIG names no CPack configuration: {config!r}")
    WORK = Path(tempfile.mkdtemp(prefix="ql-debian-package."))
    p = run(["cpack", "--config", config, "-G", "DEB", "-B", str(WORK)])
    if p.returncode != 0:
        tearDownModule()
        raise RuntimeError(f"cpack failed ({p.returncode}):\n{p.stdout}{p.stderr}")
    debs = sorted(WORK.glob("*.deb"))
    if len(debs) != 1:
        tearDownModule()
        raise RuntimeError(f"cpack made {debs}, expected one package")
    DEB = debs[0]
    ROOT = WORK / "root"
    subprocess.run(["dpkg-deb", "-x", str(DEB), str(ROOT)], check=True, timeout=60)


def tearDownModule():
    shutil.rmtree(WORK, ignore_errors=True)


def field(name):
    return run(["dpkg-deb", "-f", str(DEB), name]).stdout.strip()


def relations(text):
    """A Depends-style field as {package: its whole entry}."""
    entries = [e.strip() for e in text.split(",") if e.strip()]
    return {re.match(r"[^\s(|]+", e).group(0): e for e in entries}


class Package(unittest.TestCase):
    maxDiff = None

    def test_file_name_and_package_name(self):
        self.assertRegex(DEB.name, rf"\A{PACKAGE}_[0-9][^_]*_[a-z0-9]+\.deb\Z")
        self.assertEqual(field("Package"), PACKAGE)

    def test_listing_holds_exactly_the_tool_the_manual_and_the_documents(self):
        listing = run(["dpkg-deb", "-c", str(DEB)])
        self.assertEqual(listing.returncode, 0, listing.stderr)
        found = {}
        for line in listing.stdout.splitlines():
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", line)
            self.assertTrue(path.startswith("./"), line)
            found[path[2:]] = mode
        self.assertEqual(found, EXPECTED)

    def test_dependencies_are_the_libraries_and_the_commands_the_tool_runs(self):
        depends = relations(field("Depends"))
        for command in ("git", "gh", "make"):
            self.assertEqual(depends.get(command), command, depends)
        # Essential, so always installed; Debian forbids naming it.
        self.assertNotIn("tar", depends)
        # From the binary: at least the C library, with a version.
        self.assertRegex(depends.get("libc6", ""), r"\Alibc6 \(>= [0-9.]+\)\Z", depends)
        recommends = relations(field("Recommends"))
        self.assertTrue(any(re.fullmatch(r"libicu[0-9]+", name) for name in recommends), recommends)

    def test_installed_tool_prints_its_usage_with_status_2(self):
        env = dict(os.environ, PATH=f"{ROOT / 'usr/bin'}{os.pathsep}{os.environ.get('PATH', '')}")
        for argv in ([TOOL], [TOOL, "--help"]):
            with self.subTest(argv=argv):
                p = subprocess.run(argv, env=env, cwd=WORK, stdin=subprocess.DEVNULL,
                                   capture_output=True, timeout=60)
                self.assertEqual((p.returncode, p.stdout, p.stderr.decode("utf-8")), (2, b"", USAGE))

    def test_manual_page_renders_without_warnings(self):
        p = run(["man", "--warnings", "-l", str(ROOT / MANUAL)], env=dict(os.environ, **MAN_ENV))
        self.assertEqual((p.returncode, p.stderr), (0, ""))
        for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "PRECONDITIONS", "THE PUBLISH, STEP BY STEP",
                        "WORKSPACE", "ENVIRONMENT", "EXIT STATUS", "EXAMPLES"):
            self.assertRegex(p.stdout, rf"(?m)^{heading}$")
        self.assertIn(f"{TOOL} - build, verify and publish", p.stdout)
        self.assertIn("gh release upload continuous-bootstrap", p.stdout)
        for variable in ("QL_GC_INITIAL_HEAP_SIZE_MB", "QL_GC_MAX_HEAP_SIZE_MB", "QL_GC_INITIAL_STACK_SIZE_MB",
                         "QL_GC_DEBUG_FLAG"):
            self.assertIn(variable, p.stdout)

    def test_documents_are_compressed_and_match_their_sources(self):
        self.assertEqual(gzip.decompress((ROOT / DOC / "README.md.gz").read_bytes()),
                         (SOURCE_ROOT / "README.md").read_bytes())
        changelog = gzip.decompress((ROOT / DOC / "changelog.gz").read_bytes()).decode("utf-8")
        newest = changelog.splitlines()[0]
        self.assertEqual(newest, f"{PACKAGE} ({field('Version')}) unstable; urgency=medium")

    def test_copyright_is_machine_readable_and_carries_the_licence_word_for_word(self):
        header, files = (ROOT / DOC / "copyright").read_text(encoding="utf-8").split("\n\n")
        self.assertRegex(header, r"\AFormat: https://www\.debian\.org/doc/packaging-manuals/copyright-format/1\.0/\n")
        fields = dict(re.findall(r"(?m)^([A-Za-z-]+): (.*)$", files))
        self.assertEqual(fields["Files"], "*")
        self.assertIn("Copyright", fields)
        body = re.search(r"(?ms)^License: [^\n]+\n(.*)", files).group(1)
        # Continuation lines: one space in front, and " ." for an empty line.
        licence = "".join("\n" if line == " ." else line[1:] + "\n" for line in body.splitlines())
        self.assertEqual(licence, (SOURCE_ROOT / "LICENSE").read_text(encoding="utf-8"))

    def test_tool_is_built_with_debian_hardening(self):
        tool = str(ROOT / "usr/bin" / TOOL)
        segments = run(["readelf", "-lW", tool]).stdout
        self.assertIn("GNU_RELRO", segments)
        imports = set(re.findall(r"\bUND (\w+)", run(["readelf", "--dyn-syms", "-W", tool]).stdout))
        self.assertIn("__stack_chk_fail", imports, "no stack protector")
        self.assertTrue(any(re.fullmatch(r"__\w+_chk", name) for name in imports), "no fortified call")

    @unittest.skipIf(shutil.which("lintian") is None, "lintian is not installed (scripts/setup.sh installs it)")
    def test_lintian_finds_nothing_but_the_overridden_name(self):
        p = run(["lintian", "--pedantic", "--display-info", "--show-overrides", "--no-tag-display-limit", str(DEB)])
        tags = [line for line in p.stdout.splitlines() if re.match(r"[EWIPO]: ", line)]
        complaints = [t for t in tags if t[0] in "EWP" or re.match(r"I: \S+ hardening-(?!no-bindnow)", t)]
        self.assertEqual(complaints, [], p.stdout)
        overridden = sorted(t.split()[2] for t in tags if t.startswith("O: "))
        self.assertEqual(overridden, ["file-name-ends-in-whitespace", "file-name-in-PATH-is-not-ASCII"])

    def test_man_finds_the_page_by_the_tool_name_in_section_1(self):
        p = run(["man", "-M", str(ROOT / "usr/share/man"), "-w", TOOL], env=dict(os.environ, **MAN_ENV))
        self.assertEqual((p.returncode, p.stdout.strip()), (0, str(ROOT / MANUAL)))


if __name__ == "__main__":
    unittest.main()
