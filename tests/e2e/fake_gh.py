#!/usr/bin/env python3
"""Stand-in for the GitHub command-line client `gh`, serving releases from a folder.

A sandbox copies this file to <root>/bin/gh. Its state lies beside that folder:

    <root>/releases/<tag>/<asset>   one folder per release, one file per asset
    <root>/control/                 fault switches (see below)
    <root>/gh-calls.log             one line per invocation: the arguments, shell-quoted
    <root>/gh-calls.jsonl           the same invocations with their outputs and status

It accepts exactly the argument vectors the release tool uses, and those of
the README's recovery recipe (the asset names of any release; a download
with or without --clobber); anything else is refused with a message on standard
error and status 1.

Fault switches, files in <root>/control/:

    logged-out                  `auth status` reports no login
    upload-failures-<tag>       a count K: the next K uploads to <tag> fail; a
                                replacing upload deletes the old asset first, as
                                the real client does, so a failed one leaves none
    corrupt-uploads-<tag>       uploads to <tag> store only the first half of the
                                file, so what is served differs from what was sent
    quiet-uploads-<tag>         successful uploads to <tag> print nothing
    upload-failure-output-<tag> bytes that a failing upload to <tag> writes on
                                both its streams instead of its usual message
    hold-<upload|download>-<tag>
                                "SKIP TIMES": after SKIP such calls on <tag>,
                                the next TIMES wait midway (an upload after
                                deleting the old asset, a download before
                                writing) until the test releases them; each
                                wait is announced by creating hold-taken.<N>
                                and held.<N> (the Nth hold so far) and lasts
                                while held.<N> exists, at most HOLD_LIMIT
                                seconds
"""

import fnmatch
import json
import os
import shlex
import signal
import sys
import time
from pathlib import Path

REPO = "qelun-lang/qelun"
HOST = "github.com"

ROOT = Path(__file__).resolve().parent.parent
RELEASES = ROOT / "releases"
CONTROL = ROOT / "control"
CALL_LOG = ROOT / "gh-calls.log"
CALL_RECORD = ROOT / "gh-calls.jsonl"
HOLD_LIMIT = 60


class Outcome:
    def __init__(self):
        self.stdout = []
        self.stderr = []
        self.status = 0

    def out(self, text):
        self.stdout.append(text)

    def err(self, text):
        self.stderr.append(text)

    def fail(self, text):
        self.err(text)
        self.status = 1
        return self


def release_dir(tag):
    return RELEASES / tag


def write_atomically(path, data):
    tmp = path.with_name("." + path.name + ".partial")
    tmp.write_bytes(data)
    os.replace(tmp, path)


def take_turn(switch):
    """Consumes one call's turn of a counted switch holding "TIMES" or "SKIP
    TIMES": True when this call is one of the TIMES after the SKIP."""
    try:
        numbers = [int(n) for n in switch.read_text().split()]
    except FileNotFoundError:
        return False
    skip, times = numbers if len(numbers) == 2 else (0, sum(numbers))
    if skip > 0:
        switch.write_text(f"{skip - 1} {times}\n")
        return False
    if times <= 0:
        return False
    switch.write_text(f"0 {times - 1}\n")
    return True


def take_upload_failure(tag):
    """Consumes one pending upload failure of the release; True when one was pending."""
    return take_turn(CONTROL / f"upload-failures-{tag}")


def hold_here(action, tag):
    """Waits midway while the test keeps this call held (see the module's notes)."""
    if not take_turn(CONTROL / f"hold-{action}-{tag}"):
        return
    n = len(list(CONTROL.glob("hold-taken.*"))) + 1
    (CONTROL / f"hold-taken.{n}").touch()
    marker = CONTROL / f"held.{n}"
    marker.touch()
    deadline = time.monotonic() + HOLD_LIMIT
    while marker.exists() and time.monotonic() < deadline:
        time.sleep(0.02)


def auth_status(res):
    if (CONTROL / "logged-out").exists():
        return res.fail("You are not logged into any GitHub hosts. To log in, run: gh auth login\n")
    res.out(
        f"{HOST}\n"
        f"  ✓ Logged in to {HOST} account sandbox-publisher (keyring)\n"
        f"  - Active account: true\n"
        f"  - Git operations protocol: https\n"
        f"  - Token: gho_************************************\n"
    )
    return res


def view_asset_names(res, tag):
    rel = release_dir(tag)
    if not rel.is_dir():
        return res.fail("release not found\n")
    for name in sorted(p.name for p in rel.iterdir() if not p.name.startswith(".")):
        res.out(name + "\n")
    return res


def upload(res, tag, file, clobber):
    rel = release_dir(tag)
    if not rel.is_dir():
        return res.fail("release not found\n")
    src = Path(file)
    try:
        data = src.read_bytes()
    except OSError as e:
        return res.fail(f"open {file}: {e.strerror.lower()}\n")
    name = src.name
    target = rel / name
    if target.exists():
        if not clobber:
            return res.fail(f"asset under the same name already exists: [{name}]\n")
        target.unlink()
    quiet = (CONTROL / f"quiet-uploads-{tag}").exists()
    if not quiet:
        res.out(f"Uploading {name} ({len(data)} bytes) to {tag}\n")
    hold_here("upload", tag)
    if take_upload_failure(tag):
        output = CONTROL / f"upload-failure-output-{tag}"
        if output.exists():
            said = output.read_bytes().decode("utf-8", "surrogateescape")
            res.out(said)
            return res.fail(said)
        return res.fail(f"HTTP 502: Bad Gateway while uploading {file}\n")
    if (CONTROL / f"corrupt-uploads-{tag}").exists():
        data = data[: len(data) // 2]
    write_atomically(target, data)
    if not quiet:
        res.err(f"Upload complete: https://{HOST}/{REPO}/releases/download/{tag}/{name}\n")
    return res


def download(res, tag, pattern, directory, clobber):
    rel = release_dir(tag)
    if not rel.is_dir():
        return res.fail("release not found\n")
    matches = sorted(p for p in rel.iterdir()
                     if not p.name.startswith(".") and fnmatch.fnmatchcase(p.name, pattern))
    if not matches:
        return res.fail("no assets match the file pattern\n")
    dest = Path(directory)
    for asset in matches:
        if not clobber and (dest / asset.name).exists():
            return res.fail(f"{dest / asset.name} already exists (use `--clobber` to overwrite file)\n")
    dest.mkdir(parents=True, exist_ok=True)
    hold_here("download", tag)
    for asset in matches:
        data = asset.read_bytes()
        write_atomically(dest / asset.name, data)
        res.err(f"Downloaded {asset.name} ({len(data)} bytes)\n")
    return res


def dispatch(argv):
    res = Outcome()
    a = list(argv)
    if a == ["auth", "status"]:
        return auth_status(res)
    if len(a) == 9 and a[:2] == ["release", "view"] and a[3:] == ["--repo", REPO, "--json", "assets",
                                                                   "--jq", ".assets[].name"]:
        return view_asset_names(res, a[2])
    if len(a) == 6 and a[:2] == ["release", "upload"] and a[4:] == ["--repo", REPO]:
        return upload(res, a[2], a[3], clobber=False)
    if len(a) == 7 and a[:2] == ["release", "upload"] and a[4:] == ["--clobber", "--repo", REPO]:
        return upload(res, a[2], a[3], clobber=True)
    if (len(a) in (9, 10) and a[:2] == ["release", "download"] and a[3] == "--pattern"
            and a[5] == "--dir" and a[7:] in (["--clobber", "--repo", REPO], ["--repo", REPO])):
        return download(res, a[2], a[4], a[6], clobber=len(a) == 10)
    return res.fail(f"gh (sandbox stand-in): unsupported arguments: {shlex.join(a)}\n")


def record(argv, res):
    with open(CALL_LOG, "a", encoding="utf-8", errors="surrogateescape") as log:
        log.write(shlex.join(argv) + "\n")
    entry = {"argv": argv, "stdout": "".join(res.stdout),
             "stderr": "".join(res.stderr), "status": res.status}
    with open(CALL_RECORD, "a", encoding="utf-8") as rec:
        rec.write(json.dumps(entry) + "\n")


def main(argv):
    # Like the real client, a Ctrl-C ends it at once and silently.
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    res = dispatch(argv)
    record(argv, res)
    sys.stdout.buffer.write("".join(res.stdout).encode("utf-8", "surrogateescape"))
    sys.stderr.buffer.write("".join(res.stderr).encode("utf-8", "surrogateescape"))
    return res.status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
