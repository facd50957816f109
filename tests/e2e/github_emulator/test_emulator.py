"""The emulated GitHub, driven by Debian's real gh with the release tool's
five argument vectors, with and without each fault; and the answers gh does
not show, checked over plain HTTPS.  What gh prints is checked for the words
of messages.py only, and its retries are not counted: any gh that speaks
the same API passes.

Run from tests/e2e:  python3 -m unittest github_emulator.test_emulator
"""

import http.client
import json
import os
import secrets
import shutil
import ssl
import tempfile
import unittest

from . import messages
from .backend import EmulatedGitHub, missing_prerequisites
from .certs import make_certificates, openssl_available
from .server import UNKNOWN_REQUEST, EmulatorServer
from .store import Store

REPO = "qelun-lang/qelun"
CONTINUOUS = "continuous-bootstrap"
HISTORICAL = "historical-bootstrap"
ASSET = "qelun-bootstrap-bundle.tar.gz"
OLD = b"\x1f\x8b old continuous bundle\n"
NEW = bytes(range(256)) * 4099 + b"\x00tail"   # every byte value, ~1 MiB
PER_COMMIT = "bootstrap-bundle-%s.tar.gz" % ("c0ffee" * 7)[:40]

NO_GH = missing_prerequisites()


def auth_status():
    return ["auth", "status"]


def asset_names():
    return ["release", "view", HISTORICAL, "--repo", REPO,
            "--json", "assets", "--jq", ".assets[].name"]


def upload(tag, path):
    return ["release", "upload", tag, path, "--repo", REPO]


def upload_clobber(tag, path):
    return ["release", "upload", tag, path, "--clobber", "--repo", REPO]


def download(folder, tag=CONTINUOUS):
    return ["release", "download", tag, "--pattern", ASSET,
            "--dir", folder, "--clobber", "--repo", REPO]


class WithEmulator(unittest.TestCase):
    """A fresh emulator per test, seeded like the project's releases."""

    maxDiff = None

    def setUp(self):
        self.github = EmulatedGitHub()
        self.addCleanup(self.github.close)
        self.github.seed_release(HISTORICAL, {PER_COMMIT: b"per-commit"})
        self.github.seed_release(CONTINUOUS, {ASSET: OLD})
        self.files = os.path.join(self.github.root, "files")
        os.makedirs(self.files)

    def gh(self, argv):
        """(status, stdout, stderr) of one gh run, outputs as text."""
        p = self.github.gh(*argv)
        return (p.returncode, p.stdout.decode("utf-8", "replace"),
                p.stderr.decode("utf-8", "replace"))

    def assertSucceeds(self, result):
        self.assertEqual(result[0], 0, result[2])

    def assertFails(self, result, marker):
        """A gh run that failed saying `marker` (messages.py), printing
        nothing on standard output."""
        status, out, err = result
        self.assertEqual((status, out), (1, ""), err)
        self.assertTrue(messages.says(err, marker), err)

    def file(self, name, data, folder="files"):
        path = os.path.join(self.github.root, folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def fetched(self, tag=CONTINUOUS):
        """The asset as the client downloads it now."""
        folder = os.path.join(self.github.root, "check-" + os.urandom(4).hex())
        status, out, err = self.gh(download(folder, tag))
        self.assertEqual(status, 0, err)
        with open(os.path.join(folder, ASSET), "rb") as f:
            return f.read()

    def traffic(self):
        """(method, path, status) of every request since the last call."""
        out = [(r["method"], r["path"], r["status"])
               for r in self.github.requests()]
        self.github.clear_requests()
        return out

    def writes(self):
        """The requests that change state (uploads and deletes)."""
        return [t for t in self.traffic() if t[0] in ("POST", "DELETE")
                and t[1] != "/api/graphql"]

    def upload_url(self, tag):
        return self.github.upload_url(tag)

    def upload_path(self, tag):
        return self.github.upload_path(tag)

    def asset_path(self, tag, name=ASSET):
        return "/api/v3/repos/%s/releases/assets/%d" % (
            REPO, self.github.asset_ids(tag)[name])


@unittest.skipIf(NO_GH, NO_GH)
class ClientOperations(WithEmulator):
    """The five commands on a healthy emulator."""

    def test_auth_status_reports_the_token_login(self):
        status, out, err = self.gh(auth_status())
        host = self.github.host
        self.assertEqual(status, 0, err)
        self.assertIn(self.github.login, out + err)
        self.assertIn(host, out + err)
        self.assertEqual({r["status"] for r in self.github.requests()}, {200})

    def test_asset_names_one_per_line_in_upload_order(self):
        cases = [
            ("no assets", {}, False, ""),
            ("one asset", {"a.tar.gz": b"1"}, False, "a.tar.gz\n"),
            ("several", {"z": b"1", PER_COMMIT: b"2", "a": b"3"}, False,
             "z\n%s\na\n" % PER_COMMIT),
            # Found through the GraphQL lookup: drafts have no tag URL yet.
            ("a draft", {"d": b"1"}, True, "d\n"),
        ]
        for name, assets, draft, expected in cases:
            with self.subTest(name):
                self.setUp()
                # HISTORICAL exists from setUp; replace it with the case.
                with self.github.store.transaction() as (db, _):
                    rel = self.github.store.release_by_tag(db, REPO, HISTORICAL)
                    for asset in self.github.store.release_assets(db, rel):
                        self.github.store.remove_asset(db, asset)
                    rel["draft"] = draft
                for asset, data in assets.items():
                    self.github.add_asset(HISTORICAL, asset, data)
                self.assertEqual(self.gh(asset_names()), (0, expected, ""))
                # A draft's release is then read by its id.
                by_id = ("GET", "/api/v3/repos/%s/releases/%d"
                         % (REPO, self.github.release_id(HISTORICAL)), 200)
                self.assertEqual(by_id in self.traffic(), draft)

    def test_asset_names_of_a_missing_release(self):
        with self.github.store.transaction() as (db, _):
            db["releases"].clear()
        self.assertFails(self.gh(asset_names()), messages.RELEASE_NOT_FOUND)

    def test_upload_without_clobber_adds_a_new_name_only(self):
        name = "bootstrap-bundle-%s.tar.gz" % ("ab" * 20)
        path = self.file(name, NEW)
        self.assertSucceeds(self.gh(upload(HISTORICAL, path)))
        self.assertEqual(self.github.list_assets(HISTORICAL),
                         [PER_COMMIT, name])
        self.assertEqual(self.github.read_asset(HISTORICAL, name), NEW)
        self.assertIn(("POST", self.upload_path(HISTORICAL), 201), self.writes())
        # A second upload of the same name is refused by gh itself.
        self.assertFails(self.gh(upload(HISTORICAL, path)), messages.NAME_TAKEN)
        self.assertEqual(self.writes(), [])
        self.assertEqual(self.github.read_asset(HISTORICAL, name), NEW)

    def test_upload_with_clobber_deletes_then_uploads(self):
        old_id = self.github.asset_ids(CONTINUOUS)[ASSET]
        old_path = self.asset_path(CONTINUOUS)
        path = self.file(ASSET, NEW, "new")
        self.assertSucceeds(self.gh(upload_clobber(CONTINUOUS, path)))
        writes = self.writes()
        self.assertIn(("DELETE", old_path, 204), writes)
        self.assertIn(("POST", self.upload_path(CONTINUOUS), 201), writes)
        self.assertNotEqual(self.github.asset_ids(CONTINUOUS)[ASSET], old_id)
        self.assertEqual(self.github.list_assets(CONTINUOUS), [ASSET])
        self.assertEqual(self.fetched(), NEW)

    def test_upload_with_clobber_and_no_existing_asset_just_uploads(self):
        self.github.seed_release("empty")
        path = self.file(ASSET, NEW, "new")
        self.assertSucceeds(self.gh(upload_clobber("empty", path)))
        self.assertEqual([w for w in self.writes() if w[0] == "DELETE"], [])
        self.assertEqual(self.fetched("empty"), NEW)

    def test_download_follows_the_redirect_to_storage(self):
        folder = os.path.join(self.github.root, "backup")
        self.file(ASSET, b"a stale local copy to be overwritten", "backup")
        self.assertSucceeds(self.gh(download(folder)))
        with open(os.path.join(folder, ASSET), "rb") as f:
            self.assertEqual(f.read(), OLD)
        asset = [r for r in self.github.requests()
                 if r["path"].startswith("/api/v3/repos/%s/releases/assets/"
                                         % REPO)
                 or r["path"].startswith("/_storage/")]
        self.assertEqual([(r["method"], r["status"], r["accept"])
                          for r in asset],
                         [("GET", 302, "application/octet-stream"),
                          ("GET", 200, "application/octet-stream")])
        self.assertTrue(asset[0]["location"].startswith(
            "https://%s/_storage/" % self.github.host))

    def test_download_without_the_asset(self):
        self.github.seed_release("empty")
        folder = os.path.join(self.github.root, "d")
        cases = [("release without assets", "empty", messages.NO_ASSETS),
                 ("no such release", "missing", messages.RELEASE_NOT_FOUND)]
        for name, tag, message in cases:
            with self.subTest(name):
                self.assertFails(self.gh(download(folder, tag)), message)
                self.assertFalse(os.path.exists(os.path.join(folder, ASSET)))


@unittest.skipIf(NO_GH, NO_GH)
class Faults(WithEmulator):
    """What gh does when the emulator misbehaves on purpose."""

    def test_failing_upload_runs(self):
        # name, release has the asset, runs of gh that fail (None: every
        # upload request answers 502), gh's status in two runs one after the
        # other, what the release serves afterwards (None: no asset)
        cases = [
            ("new name, one run fails", False, 1, (1, 0), NEW),
            ("replacing, one run fails", True, 1, (1, 0), NEW),
            ("replacing, every upload fails", True, None, (1, 1), None),
        ]
        for name, existing, runs, statuses, after in cases:
            with self.subTest(name):
                self.setUp()
                tag = CONTINUOUS if existing else "empty"
                if not existing:
                    self.github.seed_release(tag)
                if runs is None:
                    self.github.fail_uploads(tag, None)
                else:
                    self.github.fail_upload_runs(tag, runs)
                path = self.file(ASSET, NEW, "new")
                self.assertFails(self.gh(upload_clobber(tag, path)),
                                 messages.BAD_GATEWAY)
                posts = [w[2] for w in self.writes() if w[0] == "POST"]
                self.assertTrue(posts, "no upload request")
                self.assertEqual(set(posts), {502})
                self.assertEqual(self.gh(upload_clobber(tag, path))[0],
                                 statuses[1])
                if after is None:
                    self.assertNotIn(ASSET, self.github.list_assets(tag))
                else:
                    self.assertEqual(self.fetched(tag), after)

    def test_upload_failures_hit_only_their_release(self):
        self.github.fail_uploads(CONTINUOUS, None)
        path = self.file("other.tar.gz", NEW)
        self.assertSucceeds(self.gh(upload(HISTORICAL, path)))
        self.assertEqual(self.github.read_asset(HISTORICAL, "other.tar.gz"),
                         NEW)

    def test_wrong_token_fails_every_command_and_changes_nothing(self):
        self.github.revoke_token()
        host = self.github.host
        self.assertFails(self.gh(auth_status()), host)
        self.assertEqual({t[2] for t in self.traffic()}, {401})
        path = self.file(ASSET, NEW, "new")
        for argv in (asset_names(), upload(HISTORICAL, path),
                     upload_clobber(CONTINUOUS, path),
                     download(os.path.join(self.github.root, "d"))):
            with self.subTest(argv[:2]):
                status, out, err = self.gh(argv)
                self.assertEqual((status, out), (1, ""))
                # Which of gh's two concurrent lookups fails first decides
                # the wording; both carry the 401.
                self.assertTrue("HTTP 401: Bad credentials" in err or
                                "401 Unauthorized" in err, err)
                self.assertEqual({t[2] for t in self.traffic()}, {401})
        self.assertEqual(self.github.releases(),
                         {HISTORICAL: [PER_COMMIT], CONTINUOUS: [ASSET]})
        self.assertEqual(self.github.read_asset(CONTINUOUS, ASSET), OLD)

    def test_downloads_cut_short(self):
        data = b"0123456789" * 1000
        # name, fault, gh's status and error output, bytes left on disk
        cases = [
            ("connection dropped", dict(keep=1234), 1, messages.CUT_SHORT,
             data[:1234]),
            ("short body announced as such", dict(keep=1234,
                                                  full_length=False),
             0, None, data[:1234]),
            ("nothing at all sent", dict(keep=0), 1, messages.CUT_SHORT,
             b""),
        ]
        for name, fault, status, err, left in cases:
            with self.subTest(name):
                self.setUp()
                with self.github.store.transaction() as (db, _):
                    rel = self.github.store.release_by_tag(db, REPO,
                                                           CONTINUOUS)
                    for asset in self.github.store.release_assets(db, rel):
                        self.github.store.remove_asset(db, asset)
                self.github.add_asset(CONTINUOUS, ASSET, data)
                self.github.cut_downloads(**fault)
                folder = os.path.join(self.github.root, "d")
                result = self.gh(download(folder))
                if status:
                    self.assertFails(result, err)
                else:
                    self.assertSucceeds(result)
                with open(os.path.join(folder, ASSET), "rb") as f:
                    self.assertEqual(f.read(), left)
                # One cut only: the next download is whole.
                self.assertEqual(self.fetched(), data)

    def test_cut_after_skipping_good_downloads(self):
        self.github.cut_downloads(skip=1, full_length=False, tag=CONTINUOUS)
        self.assertEqual(self.fetched(), OLD)
        folder = os.path.join(self.github.root, "second")
        self.assertSucceeds(self.gh(download(folder)))
        with open(os.path.join(folder, ASSET), "rb") as f:
            self.assertEqual(f.read(), OLD[:len(OLD) // 2])

    def test_corrupting_storage_keeps_half_of_an_upload(self):
        self.github.corrupt_uploads(CONTINUOUS)
        path = self.file(ASSET, NEW, "new")
        self.assertSucceeds(self.gh(upload_clobber(CONTINUOUS, path)))
        self.assertEqual(self.fetched(), NEW[:len(NEW) // 2])

    def test_jammed_asset_cannot_be_replaced(self):
        self.github.jam_asset(CONTINUOUS, ASSET)
        old_path = self.asset_path(CONTINUOUS)
        for attempt, data in (("upload", NEW), ("restore", OLD)):
            with self.subTest(attempt):
                path = self.file(ASSET, data, attempt)
                self.assertFails(self.gh(upload_clobber(CONTINUOUS, path)),
                                 messages.VALIDATION_FAILED)
                writes = self.writes()
                self.assertIn(("DELETE", old_path, 204), writes)
                self.assertEqual({w[2] for w in writes if w[0] == "POST"},
                                 {422})
                self.assertEqual(self.github.list_assets(CONTINUOUS), [ASSET])
                self.assertEqual(self.fetched(), OLD)


@unittest.skipUnless(openssl_available(), "openssl is not installed")
class Answers(unittest.TestCase):
    """What the emulator answers, read without gh (error bodies and the
    like that gh only summarises)."""

    def setUp(self):
        # The server alone, without any client.
        root = tempfile.mkdtemp(prefix="github-emulator.")
        self.addCleanup(shutil.rmtree, root, True)
        self.token = "ghp_" + secrets.token_hex(8)
        certs = make_certificates(os.path.join(root, "tls"))
        self.store = Store(os.path.join(root, "state"))
        self.store.initialise(self.token)
        with self.store.transaction() as (db, _):
            rel = self.store.create_release(db, REPO, CONTINUOUS)
            self.asset_id = self.store.add_asset(
                db, rel, ASSET, OLD, "application/gzip",
                "qelun-publisher")["id"]
            self.release_id = rel["id"]
        self.server = EmulatorServer(self.store, certs).start()
        self.addCleanup(self.server.stop)
        self.context = ssl.create_default_context(cafile=certs.ca_cert)

    def request(self, method, path, body=None, token="valid", headers=None):
        """(status, headers, body) over a fresh verified TLS connection."""
        conn = http.client.HTTPSConnection("127.0.0.1", self.server.port,
                                           context=self.context, timeout=30)
        self.addCleanup(conn.close)
        h = dict(headers or {})
        if token == "valid":
            h["Authorization"] = "token " + self.token
        elif token:
            h["Authorization"] = "token " + token
        conn.request(method, path, body=body, headers=h)
        resp = conn.getresponse()
        return resp.status, dict(resp.getheaders()), resp.read()

    def json(self, *args, **kw):
        status, _, body = self.request(*args, **kw)
        return status, json.loads(body)

    def test_errors_are_shaped_like_githubs(self):
        tag_path = "/api/v3/repos/%s/releases/tags/" % REPO
        upload = "/api/uploads/repos/%s/releases/%d/assets?name=%s" % (
            REPO, self.release_id, ASSET)
        cases = [
            ("bad token", ("GET", "/api/v3/"), dict(token="ghp_wrong"),
             401, {"message": "Bad credentials"}),
            ("no token", ("GET", tag_path + CONTINUOUS), dict(token=None),
             401, {"message": "Requires authentication"}),
            ("missing release", ("GET", tag_path + "nope"), {},
             404, {"message": "Not Found"}),
            ("missing repository", ("GET", "/api/v3/repos/a/b/releases/tags/x"),
             {}, 404, {"message": "Not Found"}),
            ("existing asset name", ("POST", upload),
             dict(body=b"x", headers={"Content-Type": "application/gzip"}),
             422, {"message": "Validation Failed", "errors": [
                 {"resource": "ReleaseAsset", "code": "already_exists",
                  "field": "name"}]}),
        ]
        for name, (method, path), kw, status, subset in cases:
            with self.subTest(name):
                got_status, got = self.json(method, path, **kw)
                self.assertEqual(got_status, status)
                self.assertEqual({k: got[k] for k in subset}, subset)
                self.assertIn("documentation_url", got)

    def test_an_unknown_request_is_a_404_naming_it(self):
        for method, path in (("GET", "/api/v3/repos/%s/pulls" % REPO),
                             ("PATCH", "/api/v3/repos/%s/releases/%d"
                              % (REPO, self.release_id))):
            with self.subTest(method=method):
                status, got = self.json(method, path)
                self.assertEqual(status, 404)
                self.assertIn("%s %s" % (method, path), got["message"])
                self.assertEqual(self.store.requests()[-1]["fault"],
                                 UNKNOWN_REQUEST)

    def test_storage_serves_signed_urls_only(self):
        status, headers, _ = self.request(
            "GET", "/api/v3/repos/%s/releases/assets/%d" % (REPO, self.asset_id),
            headers={"Accept": "application/octet-stream"})
        self.assertEqual(status, 302)
        location = headers["Location"]
        prefix = "https://127.0.0.1:%d" % self.server.port
        self.assertTrue(location.startswith(prefix + "/_storage/"), location)
        signed = location[len(prefix):]
        self.assertEqual(self.request("GET", signed, token=None)[::2],
                         (200, OLD))
        tampered = signed[:-1] + ("0" if signed[-1] != "0" else "1")
        self.assertEqual(self.request("GET", tampered, token=None)[0], 403)
        # Without the octet-stream Accept the same URL describes the asset.
        status, meta = self.json(
            "GET", "/api/v3/repos/%s/releases/assets/%d" % (REPO, self.asset_id))
        self.assertEqual((status, meta["name"], meta["size"], meta["state"]),
                         (200, ASSET, len(OLD), "uploaded"))

    def test_graphql_answers(self):
        by_tag = ("query RepositoryReleaseByTag($name:String!$owner:String!"
                  "$tagName:String!){repository(owner: $owner, name: $name)"
                  "{release(tagName: $tagName){databaseId,isDraft}}}")
        here = {"owner": "qelun-lang", "name": "qelun"}
        cases = [
            ("viewer", {"query": "query UserCurrent{viewer{login}}"},
             {"data": {"viewer": {"login": "qelun-publisher"}}}),
            ("release by tag",
             {"query": by_tag, "variables": dict(here, tagName=CONTINUOUS)},
             {"data": {"repository": {"release": {
                 "databaseId": self.release_id, "isDraft": False}}}}),
            ("missing release is null",
             {"query": by_tag, "variables": dict(here, tagName="nope")},
             {"data": {"repository": {"release": None}}}),
        ]
        for name, payload, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.json("POST", "/api/graphql",
                                           body=json.dumps(payload)),
                                 (200, expected))
        status, got = self.json("POST", "/api/graphql", body=json.dumps(
            {"query": by_tag, "variables": {"owner": "x", "name": "y",
                                            "tagName": CONTINUOUS}}))
        self.assertEqual(got["data"], {"repository": None})
        self.assertEqual(got["errors"][0]["type"], "NOT_FOUND")
        status, got = self.json("POST", "/api/graphql", body=json.dumps(
            {"query": "{viewer{login,email}}"}))
        self.assertEqual((status, list(got)), (200, ["errors"]))
        self.assertEqual(self.json("POST", "/api/graphql", token="bad",
                                   body="{}")[0], 401)


if __name__ == "__main__":
    unittest.main()
