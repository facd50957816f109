"""The emulator's state: users, releases, assets and faults, kept in a folder.

Layout of the folder:

    db.json         users and tokens, repositories, releases, assets
    blobs/<id>      the bytes of asset <id>
    faults.json     faults still armed (see `Store.arm_*`)
    holds/          the requests kept waiting for a test (see
                    EmulatedGitHub.hold)
    requests.jsonl  one JSON object per request served, in order
    lock            taken with flock around every read-modify-write

Because everything lives in files under a lock, the server can run in a
thread of the test process or as a process of its own (`python3 -m
github_emulator serve`), and the test process can seed releases, arm
faults and read the log either way.
"""

import contextlib
import datetime
import fcntl
import json
import os
import threading

# Owner, login and repository of a fresh state.
DEFAULT_LOGIN = "qelun-publisher"
DEFAULT_REPO = "qelun-lang/qelun"

_thread_lock = threading.Lock()


def _now():
    return datetime.datetime.now(datetime.timezone.utc).strftime(
        "%Y-%m-%dT%H:%M:%SZ")


class Store:
    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        self.blob_dir = os.path.join(self.folder, "blobs")
        self.db_path = os.path.join(self.folder, "db.json")
        self.faults_path = os.path.join(self.folder, "faults.json")
        self.log_path = os.path.join(self.folder, "requests.jsonl")
        self.lock_path = os.path.join(self.folder, "lock")
        self.hold_dir = os.path.join(self.folder, "holds")
        # A file named after a release's tag: its uploads answer 502.
        self.failing_upload_dir = os.path.join(self.folder, "failing-uploads")

    # ----------------------------------------------------------- plumbing

    def initialise(self, token, login=DEFAULT_LOGIN, repos=(DEFAULT_REPO,)):
        """Make a fresh state: one user holding `token`, empty repositories."""
        os.makedirs(self.blob_dir, exist_ok=True)
        db = {"next_id": 1001,
              "tokens": {token: login},
              "users": {login: {"id": 501, "login": login}},
              "repos": {}, "releases": {}, "assets": {}}
        for full_name in repos:
            db["repos"][full_name] = {"id": len(db["repos"]) + 77001}
        with self.locked():
            self._write(self.db_path, db)
            self._write(self.faults_path, {})
            open(self.log_path, "w").close()

    @contextlib.contextmanager
    def locked(self):
        with _thread_lock:
            with open(self.lock_path, "a") as lock:
                fcntl.flock(lock, fcntl.LOCK_EX)
                try:
                    yield
                finally:
                    fcntl.flock(lock, fcntl.LOCK_UN)

    @contextlib.contextmanager
    def transaction(self):
        """Yield (db, faults) under the lock and write both back after."""
        with self.locked():
            db = self._read(self.db_path)
            faults = self._read(self.faults_path)
            yield db, faults
            self._write(self.db_path, db)
            self._write(self.faults_path, faults)

    def snapshot(self):
        with self.locked():
            return self._read(self.db_path)

    @staticmethod
    def _read(path):
        with open(path, encoding="utf-8") as f:
            return json.load(f)

    @staticmethod
    def _write(path, value):
        tmp = path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump(value, f, ensure_ascii=False, indent=1, sort_keys=True)
        os.replace(tmp, path)

    def blob_path(self, asset_id):
        return os.path.join(self.blob_dir, str(asset_id))

    def read_blob(self, asset_id):
        with open(self.blob_path(asset_id), "rb") as f:
            return f.read()

    def log(self, entry):
        with self.locked():
            with open(self.log_path, "a", encoding="utf-8") as f:
                f.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def requests(self):
        with self.locked():
            with open(self.log_path, encoding="utf-8") as f:
                return [json.loads(line) for line in f if line.strip()]

    def clear_log(self):
        with self.locked():
            open(self.log_path, "w").close()

    # ------------------------------------------------------ state queries
    # These take a `db` from `transaction()`/`snapshot()`.

    @staticmethod
    def release_by_tag(db, repo, tag):
        for rel in db["releases"].values():
            if rel["repo"] == repo and rel["tag_name"] == tag:
                return rel
        return None

    @staticmethod
    def release_assets(db, release):
        return [db["assets"][str(a)] for a in release["assets"]]

    @staticmethod
    def asset_by_name(db, release, name):
        for asset in Store.release_assets(db, release):
            if asset["name"] == name:
                return asset
        return None

    @staticmethod
    def new_id(db):
        value = db["next_id"]
        db["next_id"] += 1
        return value

    # ---------------------------------------------------- state mutations

    def create_release(self, db, repo, tag, draft=False):
        if repo not in db["repos"]:
            raise KeyError("unknown repository %s" % repo)
        if self.release_by_tag(db, repo, tag):
            raise ValueError("release %s already exists" % tag)
        rid = self.new_id(db)
        now = _now()
        rel = {"id": rid, "repo": repo, "tag_name": tag,
               "name": tag, "draft": draft,
               "prerelease": False, "created_at": now,
               "published_at": None if draft else now, "body": "",
               "target_commitish": "qlbs", "assets": []}
        db["releases"][str(rid)] = rel
        return rel

    def add_asset(self, db, release, name, data, content_type,
                  uploader, label=""):
        aid = self.new_id(db)
        now = _now()
        asset = {"id": aid, "release_id": release["id"], "name": name,
                 "label": label, "content_type": content_type,
                 "size": len(data), "state": "uploaded", "download_count": 0,
                 "created_at": now, "updated_at": now, "uploader": uploader,
                 "jammed": False}
        with open(self.blob_path(aid), "wb") as f:
            f.write(data)
        db["assets"][str(aid)] = asset
        release["assets"].append(aid)
        return asset

    def remove_asset(self, db, asset):
        release = db["releases"][str(asset["release_id"])]
        release["assets"].remove(asset["id"])
        del db["assets"][str(asset["id"])]
        with contextlib.suppress(FileNotFoundError):
            os.remove(self.blob_path(asset["id"]))
