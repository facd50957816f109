"""The emulated GitHub as a gh backend for the end-to-end tests.

`EmulatedGitHub` starts the HTTPS emulator with a fresh certificate
authority and state folder, and gives what a test needs to run Debian's
real `gh` against it: a bin folder holding `gh` (a thin recorder in front
of the real client), the environment that points the client at the
emulator, release-state accessors, the faults the emulator can inject, and
the logs of client calls and HTTP requests.

What gh 2.23 does under each fault, as observed in the request log (the
tests rely on none of the counts or texts below, which another version of
gh may change; they check the outcome, the release's state, and the words
of messages.py):

* Upload answered 502.  `gh release upload` makes four POSTs
  for one asset (a first try and three retries, exponential back-off from
  about half a second), then exits 1 with
  "HTTP 502: 502 Bad Gateway (UPLOAD-URL)" on standard error.  With
  --clobber and an asset of the same name listed, gh sends one DELETE
  for the old asset before the first POST and never repeats it; the
  retries repeat only the POST.  A clobbering upload that fails therefore
  leaves the release *without* the asset, and the next upload (the
  restore) finds no name to delete and just POSTs.  Fewer than
  four failures are absorbed by the retries: gh exits 0.
* Existing name.  Without --clobber gh compares the name with the listed
  assets and refuses before any upload: "asset under the same name
  already exists: [NAME]", exit 1.  A 422 from the upload endpoint is not
  retried.
* Wrong token.  Every API call answers 401 "Bad credentials".  `gh auth
  status` sends only GET /api/v3/, prints "X HOST: authentication failed"
  and "- The HOST token in GH_ENTERPRISE_TOKEN is no longer valid." on
  standard error and exits 1.  The release commands exit 1 too; their
  message depends on which of the two concurrent release lookups (REST
  and GraphQL) fails first.
* Download cut short (fewer bytes than the announced length, then the
  connection drops).  gh exits 1 with "unexpected EOF" and leaves the
  partial file in the target folder.  A shortened body announced with its
  true length is taken as complete: gh exits 0 and the file just differs.
* Jammed asset (the record a half-finished upload leaves).  Listed like
  any asset; the clobbering upload's DELETE is acknowledged with 204 but
  removes nothing, the POST answers 422 with the error code
  "already_exists", and gh exits 1 with "HTTP 422: Validation Failed
  (UPLOAD-URL)" and "ReleaseAsset.name already exists".
"""

import json
import os
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from sandbox import GhCall

from .certs import CertificateFiles, make_certificates, openssl_available
from .server import EmulatorServer
from .store import DEFAULT_LOGIN, DEFAULT_REPO, Store

PACKAGE_PARENT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def find_gh():
    """Path of the real gh client, or None when it is not installed."""
    return shutil.which("gh")


def missing_prerequisites():
    """Why the real-client tests cannot run here, or None when they can."""
    if sys.platform == "darwin":
        return ("on macOS gh trusts only the system keychain and ignores "
                "SSL_CERT_FILE, so it cannot be made to trust the emulator's "
                "throwaway certificate")
    if find_gh() is None:
        return "the GitHub CLI gh is not installed"
    if not openssl_available():
        return "openssl is not installed (it makes the test certificates)"
    return None


# Variables that would send gh elsewhere, emptied in the client's
# environment (gh and Go treat an empty value as unset).
_EMPTIED = (
    "GH_TOKEN", "GITHUB_TOKEN", "GITHUB_ENTERPRISE_TOKEN", "GH_REPO",
    "GH_DEBUG", "DEBUG", "GH_PAGER", "PAGER", "GH_BROWSER", "BROWSER",
    "GH_EDITOR", "GH_FORCE_TTY", "CLICOLOR_FORCE", "SSL_CERT_DIR",
    "NO_PROXY", "no_proxy")

# Anything not addressed to the loopback emulator goes to a proxy that is
# not there, so it fails at once; Go never proxies loopback addresses.
_DEAD_PROXY = "http://127.0.0.1:9"

# The recorder installed as bin/gh: runs the real client with the same
# arguments, passes its outputs and status through, and appends the call to
# the call log. A call killed by a signal is not logged. A run of `gh
# release upload TAG` while <root>/upload-runs-to-fail-TAG counts runs left
# to fail makes every upload request of that run fail (the emulator answers
# 502 while <state>/failing-uploads/TAG exists), however often gh retries.
_RECORDER = '''\
#!{python}
import json, os, signal, subprocess, sys
# A Ctrl-C ends the recorder as it ends the client: at once and silently.
signal.signal(signal.SIGINT, signal.SIG_DFL)
failing = None
if sys.argv[1:3] == ["release", "upload"] and len(sys.argv) > 3:
    counter = os.path.join({root!r}, "upload-runs-to-fail-" + sys.argv[3])
    left = int(open(counter).read()) if os.path.exists(counter) else 0
    if left > 0:
        with open(counter, "w") as f:
            f.write("%d\\n" % (left - 1))
        failing = os.path.join({failing_dir!r}, sys.argv[3])
        os.makedirs({failing_dir!r}, exist_ok=True)
        open(failing, "w").close()
try:
    p = subprocess.run([{real!r}] + sys.argv[1:],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
finally:
    if failing:
        os.remove(failing)
sys.stdout.buffer.write(p.stdout)
sys.stdout.flush()
sys.stderr.buffer.write(p.stderr)
sys.stderr.flush()
entry = {{"argv": sys.argv[1:],
          "stdout": p.stdout.decode("utf-8", "surrogateescape"),
          "stderr": p.stderr.decode("utf-8", "surrogateescape"),
          "status": p.returncode}}
with open({log!r}, "a", encoding="utf-8") as f:
    f.write(json.dumps(entry) + "\\n")
sys.exit(p.returncode if p.returncode >= 0 else 128 - p.returncode)
'''


class EmulatedGitHub:
    """A running emulator plus everything needed to point gh at it.

    `root` is the folder to keep everything in (a new temporary one by
    default, removed by close()).  With `detached` the server runs as a
    process of its own that outlives this object until stop() or close();
    otherwise it runs in a thread of this process.

    Use as a context manager, or call close().
    """

    def __init__(self, root=None, repo=DEFAULT_REPO, gh=None, detached=False):
        self._own_root = root is None
        self.root = os.path.realpath(
            tempfile.mkdtemp(prefix="github-emulator.") if root is None
            else root)
        os.makedirs(self.root, exist_ok=True)
        self.repo = repo
        self.real_gh = gh or find_gh()
        if self.real_gh is None:
            raise RuntimeError("the GitHub CLI gh is not installed")
        self.token = "ghp_" + secrets.token_hex(18)
        self.login = DEFAULT_LOGIN
        self.certificates = make_certificates(os.path.join(self.root, "tls"))
        self.store = Store(os.path.join(self.root, "state"))
        self.store.initialise(self.token, self.login, repos=(repo,))
        self.config_dir = os.path.join(self.root, "gh-config")
        self.bin_dir = os.path.join(self.root, "bin")
        self.call_log = os.path.join(self.root, "gh-calls.jsonl")
        for folder in (self.config_dir, self.bin_dir):
            os.makedirs(folder, exist_ok=True)
        self._install_recorder()
        self.server = None
        self.server_pid = None
        if detached:
            self._start_detached()
        else:
            self.server = EmulatorServer(self.store, self.certificates).start()
            self.host = self.server.host

    def _install_recorder(self):
        path = os.path.join(self.bin_dir, "gh")
        python = sys.executable if sys.executable and " " not in \
            sys.executable else "/usr/bin/env python3"
        with open(path, "w", encoding="utf-8") as f:
            f.write(_RECORDER.format(python=python, real=self.real_gh,
                                     log=self.call_log, root=self.root,
                                     failing_dir=self.store.failing_upload_dir))
        os.chmod(path, 0o755)

    def _start_detached(self):
        ready = os.path.join(self.root, "server.ready")
        log = open(os.path.join(self.root, "server.log"), "ab")
        env = dict(os.environ)
        env["PYTHONPATH"] = PACKAGE_PARENT + os.pathsep + env.get(
            "PYTHONPATH", "")
        process = subprocess.Popen(
            [sys.executable, "-m", "github_emulator", "serve",
             "--state", self.store.folder,
             "--tls", os.path.dirname(self.certificates.ca_cert),
             "--ready-file", ready],
            stdin=subprocess.DEVNULL, stdout=log, stderr=log, env=env,
            start_new_session=True)
        log.close()
        deadline = time.monotonic() + 30
        while not os.path.exists(ready):
            if process.poll() is not None or time.monotonic() > deadline:
                process.kill()
                raise RuntimeError("the emulator did not start; see %s"
                                   % os.path.join(self.root, "server.log"))
            time.sleep(0.05)
        with open(ready) as f:
            self.host = f.read().strip()
        self.server_pid = process.pid
        with open(os.path.join(self.root, "server.pid"), "w") as f:
            f.write("%d\n" % process.pid)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def stop(self):
        """Stop the server (either kind)."""
        if self.server is not None:
            self.server.stop()
            self.server = None
        if self.server_pid is not None:
            stop_detached(self.root)
            self.server_pid = None

    def close(self):
        self.stop()
        if self._own_root:
            shutil.rmtree(self.root, ignore_errors=True)

    # ------------------------------------------------------- environment

    def gh_environment(self):
        """The variables that make gh talk only to the emulator, logged in
        with the emulator's token.  Added to an environment, with bin_dir
        put first on PATH."""
        xdg = os.path.join(self.root, "xdg")
        env = {key: "" for key in _EMPTIED}
        env.update({
            "GH_HOST": self.host,
            "GH_ENTERPRISE_TOKEN": self.token,
            "GH_CONFIG_DIR": self.config_dir,
            "XDG_CONFIG_HOME": os.path.join(xdg, "config"),
            "XDG_CACHE_HOME": os.path.join(xdg, "cache"),
            "XDG_STATE_HOME": os.path.join(xdg, "state"),
            "XDG_DATA_HOME": os.path.join(xdg, "data"),
            "SSL_CERT_FILE": self.certificates.ca_cert,
            "GH_NO_UPDATE_NOTIFIER": "1",
            "GH_PROMPT_DISABLED": "1",
            "GH_SPINNER_DISABLED": "1",
            "NO_COLOR": "1",
            "GIT_TERMINAL_PROMPT": "0",
        })
        for key in ("HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy",
                    "ALL_PROXY", "all_proxy"):
            env[key] = _DEAD_PROXY
        return env

    def env(self, base=None):
        """A whole environment for gh: `base` (default os.environ) with
        gh_environment() added and bin_dir first on PATH."""
        env = dict(os.environ if base is None else base)
        env.update(self.gh_environment())
        env["PATH"] = self.bin_dir + os.pathsep + env.get("PATH", "")
        return env

    def gh(self, *args, cwd=None, record=True):
        """Run gh against the emulator; a CompletedProcess of bytes.
        With `record` it runs through the recorder and shows in calls()."""
        program = os.path.join(self.bin_dir, "gh") if record else self.real_gh
        return subprocess.run([program, *args],
                              cwd=cwd or self.root, env=self.env(),
                              stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=120)

    # ---------------------------------------------------- release state

    def seed_release(self, tag, assets=None, draft=False):
        """Create release `tag` holding `assets` ({name: bytes})."""
        with self.store.transaction() as (db, _):
            rel = self.store.create_release(db, self.repo, tag, draft=draft)
            for name, data in (assets or {}).items():
                self.store.add_asset(db, rel, name, bytes(data),
                                     "application/gzip", self.login)

    def add_asset(self, tag, name, data):
        with self.store.transaction() as (db, _):
            self.store.add_asset(db, self._release(db, tag), name,
                                 bytes(data), "application/gzip", self.login)

    def releases(self):
        """{tag: [asset names in upload order]} for every release."""
        db = self.store.snapshot()
        return {rel["tag_name"]: [a["name"] for a in
                                  Store.release_assets(db, rel)]
                for rel in sorted(db["releases"].values(),
                                  key=lambda r: r["id"])
                if rel["repo"] == self.repo}

    def list_assets(self, tag):
        """Names of the release's assets, in upload order."""
        db = self.store.snapshot()
        return [a["name"] for a in
                Store.release_assets(db, self._release(db, tag))]

    def read_asset(self, tag, name):
        """The bytes stored for asset `name` of release `tag`."""
        db = self.store.snapshot()
        asset = Store.asset_by_name(db, self._release(db, tag), name)
        if asset is None:
            raise KeyError("release %s has no asset %s" % (tag, name))
        return self.store.read_blob(asset["id"])

    def asset_ids(self, tag):
        """{name: id}; a replaced asset gets a new id."""
        db = self.store.snapshot()
        return {a["name"]: a["id"] for a in
                Store.release_assets(db, self._release(db, tag))}

    def release_id(self, tag):
        return self._release(self.store.snapshot(), tag)["id"]

    def upload_path(self, tag):
        """The path of the release's upload URL, as the request log shows
        it."""
        return "/api/uploads/repos/%s/releases/%d/assets" % (
            self.repo, self.release_id(tag))

    def upload_url(self, tag):
        """The release's upload URL without its query, as gh quotes it."""
        return "https://%s%s" % (self.host, self.upload_path(tag))

    def _release(self, db, tag):
        rel = Store.release_by_tag(db, self.repo, tag)
        if rel is None:
            raise KeyError("no release %s" % tag)
        return rel

    # ------------------------------------------------------------ faults

    def fail_uploads(self, tag, times=None, status=502):
        """The next `times` upload requests (POSTs, not gh runs) to release
        `tag` answer `status` and store nothing; every one when None."""
        with self.store.transaction() as (db, faults):
            faults.setdefault("upload_failures", {})[tag] = {
                "remaining": times, "status": status}

    def fail_upload_runs(self, tag, runs):
        """The next `runs` runs of `gh release upload` to `tag` through the
        recorder fail: every upload request they send answers 502."""
        with open(os.path.join(self.root, "upload-runs-to-fail-" + tag),
                  "w") as f:
            f.write("%d\n" % runs)

    def corrupt_uploads(self, tag):
        """Uploads to `tag` succeed but keep only the first half of the
        bytes, so what is served later differs from what was sent."""
        with self.store.transaction() as (db, faults):
            faults.setdefault("corrupt_uploads", []).append(tag)

    def revoke_token(self):
        """The token gh holds stops being valid: every call answers 401."""
        with self.store.transaction() as (db, _):
            db["tokens"].pop(self.token, None)

    def restore_token(self):
        with self.store.transaction() as (db, _):
            db["tokens"][self.token] = self.login

    def cut_downloads(self, times=1, skip=0, keep=None, full_length=True,
                      tag=None):
        """Shorten asset downloads (of release `tag`, or any): after `skip`
        good ones, the next `times` (every one when None) send only `keep`
        bytes (half when None).  With `full_length` the response announces
        the whole size and the connection drops early; without it the
        short body is announced honestly and arrives as a whole, different
        file."""
        with self.store.transaction() as (db, faults):
            faults.setdefault("download_cuts", []).append({
                "tag": tag, "skip": skip, "remaining": times, "keep": keep,
                "full_length": full_length})

    def jam_asset(self, tag, name):
        """Turn asset `name` of release `tag` into the record of a
        half-finished upload: still listed and still served, but a DELETE
        leaves it in place and an upload of its name fails with
        "already_exists"."""
        with self.store.transaction() as (db, _):
            asset = Store.asset_by_name(db, self._release(db, tag), name)
            if asset is None:
                raise KeyError("release %s has no asset %s" % (tag, name))
            asset["jammed"] = True

    def hold(self, tag, action, skip=0, times=1):
        """After `skip` requests of `action` on release `tag`, the next
        `times` wait until released: "upload" the POST of an upload, before
        its body is read; "download" the storage GET, before it answers.
        The Nth hold taken creates hold-taken.N and held.N in `hold_dir`
        and waits while held.N exists (at most a minute); when dropped.N
        exists then, the request is answered 400 and changes nothing."""
        with self.store.transaction() as (db, faults):
            faults.setdefault("holds", {})["%s:%s" % (action, tag)] = {
                "skip": skip, "remaining": times}

    @property
    def hold_dir(self):
        return self.store.hold_dir

    # ------------------------------------------------------------- logs

    def calls(self):
        """Every run of gh through bin_dir so far, in order, as GhCall."""
        if not os.path.exists(self.call_log):
            return []
        with open(self.call_log, encoding="utf-8") as f:
            return [GhCall(**json.loads(line)) for line in f if line.strip()]

    def requests(self):
        """Every HTTP request the emulator answered, in order."""
        return self.store.requests()

    def clear_requests(self):
        self.store.clear_log()


def _running(pid):
    """Whether `pid` is a live process (a zombie counts as ended)."""
    state = subprocess.run(["ps", "-o", "stat=", "-p", str(pid)],
                           capture_output=True, text=True).stdout.strip()
    return state != "" and not state.startswith("Z")


def stop_detached(root):
    """Stop the detached server of the emulator kept in `root`; 0 when it
    was stopped or was not running."""
    pid_file = os.path.join(root, "server.pid")
    try:
        with open(pid_file) as f:
            pid = int(f.read())
    except (OSError, ValueError):
        return 0
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    else:
        try:
            os.waitpid(pid, 0)          # our own child
        except ChildProcessError:       # started by another process
            deadline = time.monotonic() + 10
            while _running(pid) and time.monotonic() < deadline:
                time.sleep(0.05)
    os.remove(pid_file)
    return 0


def load_certificates(folder):
    return CertificateFiles(
        ca_cert=os.path.join(folder, "ca.pem"),
        server_cert=os.path.join(folder, "server.pem"),
        server_key=os.path.join(folder, "server.key"))
