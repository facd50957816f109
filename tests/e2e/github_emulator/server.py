"""HTTPS server answering like a GitHub Enterprise host, for the gh client.

With GH_HOST=127.0.0.1:PORT the client treats the host as GitHub Enterprise:
REST under https://HOST/api/v3/, GraphQL at https://HOST/api/graphql, and
asset uploads at the release's `upload_url`, which for an Enterprise host is
https://HOST/api/uploads/repos/OWNER/REPO/releases/ID/assets{?name,label}.

What the release tool's five gh commands send (gh 2.23, observed in the
request log of this server; see test_emulator.py, which pins it down):

  gh auth status
      GET  /api/v3/            (reads X-OAuth-Scopes; a 401 makes gh print
                                "authentication failed" and exit 1)
      POST /api/graphql        query UserCurrent{viewer{login}}
  gh release view TAG --json assets ...
      GET  /api/v3/repos/O/R/releases/tags/TAG     } sent concurrently;
      POST /api/graphql  RepositoryReleaseByTag     } the GraphQL one looks
           {repository{release(tagName){databaseId,isDraft}}}   for drafts,
      and a draft found so is read by its id: GET /api/v3/repos/O/R/releases/ID
  gh release upload TAG FILE [--clobber]
      the two lookups above, then, only with --clobber and an asset of the
      same name listed: DELETE /api/v3/repos/O/R/releases/assets/ID; then
      POST upload_url?label=&name=BASENAME with the file as the body.
      Without --clobber an asset of that name listed on the release makes
      gh stop before sending anything ("asset under the same name already
      exists: [NAME]").
  gh release download TAG --pattern NAME --dir D --clobber
      the two lookups, then GET /api/v3/repos/O/R/releases/assets/ID with
      Accept: application/octet-stream; answered here, as on github.com,
      with 302 to a signed storage URL (/_storage/ID?expires=..&signature=..)
      that serves the bytes without asking for a token.

Those are the only routes served: any other request answers 404 with a
message that names its method and path.  How gh
behaves under the injected faults is recorded in backend.py.

Error bodies follow GitHub's: {"message": "Not Found", "documentation_url":
...} with 404, {"message": "Bad credentials"} with 401, and for an existing
asset name 422 {"message": "Validation Failed", "errors": [{"resource":
"ReleaseAsset", "code": "already_exists", "field": "name"}]}.
"""

import contextlib
import hashlib
import hmac
import http
import http.server
import json
import os
import re
import secrets
import socket
import ssl
import threading
import time
import urllib.parse

from .store import Store

DOCS = "https://docs.github.com/rest"
SCOPES = "gist, read:org, repo, workflow"


class HTTPError(Exception):
    def __init__(self, status, body, headers=None, note=None):
        super().__init__(status)
        self.status = status
        self.body = body
        self.headers = headers or {}
        self.note = note   # for the request log


# The request log's note on a request no route serves.
UNKNOWN_REQUEST = "unknown request"


def not_found(doc=DOCS):
    return HTTPError(404, {"message": "Not Found", "documentation_url": doc})


class Emulator:
    """Request semantics, independent of the socket plumbing below."""

    def __init__(self, store, public_host):
        self.store = store
        self.host = public_host
        self.api = "https://%s/api/v3" % public_host
        self.secret = secrets.token_bytes(16)

    # ------------------------------------------------------------ shapes

    def user_json(self, db, login):
        user = db["users"][login]
        return {"login": login, "id": user["id"],
                "node_id": "U_%d" % user["id"], "type": "User",
                "site_admin": False,
                "url": "%s/users/%s" % (self.api, login),
                "html_url": "https://%s/%s" % (self.host, login)}

    def asset_json(self, db, repo, asset):
        release = db["releases"][str(asset["release_id"])]
        return {
            "url": "%s/repos/%s/releases/assets/%d"
                   % (self.api, repo, asset["id"]),
            "id": asset["id"], "node_id": "RA_%d" % asset["id"],
            "name": asset["name"], "label": asset["label"],
            "uploader": self.user_json(db, asset["uploader"]),
            "content_type": asset["content_type"], "state": asset["state"],
            "size": asset["size"], "download_count": asset["download_count"],
            "created_at": asset["created_at"],
            "updated_at": asset["updated_at"],
            "browser_download_url": "https://%s/%s/releases/download/%s/%s"
            % (self.host, repo, urllib.parse.quote(release["tag_name"]),
               urllib.parse.quote(asset["name"]))}

    def release_json(self, db, rel):
        repo, rid = rel["repo"], rel["id"]
        base = "%s/repos/%s/releases/%d" % (self.api, repo, rid)
        return {
            "url": base, "assets_url": base + "/assets",
            "upload_url": "https://%s/api/uploads/repos/%s/releases/%d/assets"
                          "{?name,label}" % (self.host, repo, rid),
            "html_url": "https://%s/%s/releases/tag/%s"
                        % (self.host, repo, urllib.parse.quote(rel["tag_name"])),
            "id": rid, "node_id": "RE_%d" % rid,
            "tag_name": rel["tag_name"],
            "target_commitish": rel["target_commitish"],
            "name": rel["name"], "draft": rel["draft"],
            "prerelease": rel["prerelease"], "body": rel["body"],
            "created_at": rel["created_at"],
            "published_at": rel["published_at"],
            "author": self.user_json(db, next(iter(db["users"]))),
            "assets": [self.asset_json(db, repo, a)
                       for a in Store.release_assets(db, rel)],
            "tarball_url": "%s/repos/%s/tarball/%s" % (self.api, repo,
                                                      rel["tag_name"]),
            "zipball_url": "%s/repos/%s/zipball/%s" % (self.api, repo,
                                                      rel["tag_name"])}

    # -------------------------------------------------------------- auth

    def authenticate(self, db, headers):
        """The login of the request's token; raises 401 like GitHub."""
        value = headers.get("Authorization", "")
        m = re.match(r"(?i)(?:token|bearer)\s+(\S+)$", value.strip())
        if not m:
            raise HTTPError(401, {"message": "Requires authentication",
                                  "documentation_url": DOCS})
        login = db["tokens"].get(m.group(1))
        if login is None:
            raise HTTPError(401, {"message": "Bad credentials",
                                  "documentation_url": DOCS})
        return login

    # ----------------------------------------------------------- routing

    # What the release tool's gh commands send (see the top of this file).
    ROUTES = [
        ("GET", r"/api/v3/?", "api_root"),
        ("POST", r"/api/graphql", "graphql"),
        ("GET", r"/api/v3/repos/(?P<repo>[^/]+/[^/]+)/releases/tags/(?P<tag>.+)",
         "release_by_tag"),
        ("GET", r"/api/v3/repos/(?P<repo>[^/]+/[^/]+)/releases/(?P<rid>\d+)",
         "release_by_id"),
        ("GET", r"/api/v3/repos/(?P<repo>[^/]+/[^/]+)/releases/assets/(?P<aid>\d+)",
         "get_asset"),
        ("DELETE",
         r"/api/v3/repos/(?P<repo>[^/]+/[^/]+)/releases/assets/(?P<aid>\d+)",
         "delete_asset"),
        ("POST",
         r"/api/uploads/repos/(?P<repo>[^/]+/[^/]+)/releases/(?P<rid>\d+)/assets",
         "upload_asset"),
        ("GET", r"/_storage/(?P<aid>\d+)", "storage"),
    ]

    def route(self, method, path):
        path = urllib.parse.unquote(path)
        for m, pattern, name in self.ROUTES:
            match = re.fullmatch(pattern, path)
            if match and m == method:
                return getattr(self, "do_" + name), match.groupdict()
        # Named, so that a client that sends what the emulator never learnt
        # shows what to add in its own error message.
        raise HTTPError(404, {
            "message": "Not Found: the emulated GitHub does not serve %s %s"
                       % (method, path),
            "documentation_url": DOCS}, note=UNKNOWN_REQUEST)

    def handle(self, request):
        """Answer one request; returns a Response."""
        handler, params = self.route(request.method, request.path)
        return handler(request, **params)

    # --------------------------------------------------------- endpoints

    def do_api_root(self, request):
        with self.store.transaction() as (db, _):
            self.authenticate(db, request.headers)
        return Response.json(200, {
            "current_user_url": self.api + "/user",
            "repository_url": self.api + "/repos/{owner}/{repo}",
            "user_url": self.api + "/users/{user}",
            "rate_limit_url": self.api + "/rate_limit"},
            {"X-OAuth-Scopes": SCOPES})

    def _repo(self, db, repo):
        info = db["repos"].get(repo)
        if info is None:
            raise not_found(DOCS + "/repos/repos#get-a-repository")
        return info

    @contextlib.contextmanager
    def _in_repo(self, request, repo):
        """The state, once the request's token and repository check out."""
        with self.store.transaction() as (db, _):
            self.authenticate(db, request.headers)
            self._repo(db, repo)
            yield db

    def do_release_by_tag(self, request, repo, tag):
        # Drafts have no tag yet as far as this endpoint is concerned.
        with self._in_repo(request, repo) as db:
            rel = Store.release_by_tag(db, repo, tag)
            if rel is None or rel["draft"]:
                raise not_found(
                    DOCS + "/releases/releases#get-a-release-by-tag-name")
            return Response.json(200, self.release_json(db, rel))

    def _release(self, db, repo, rid):
        rel = db["releases"].get(str(rid))
        if rel is None or rel["repo"] != repo:
            raise not_found(DOCS + "/releases/releases#get-a-release")
        return rel

    def do_release_by_id(self, request, repo, rid):
        with self._in_repo(request, repo) as db:
            return Response.json(
                200, self.release_json(db, self._release(db, repo, rid)))

    def _asset(self, db, repo, aid):
        asset = db["assets"].get(str(aid))
        if asset is None or db["releases"][str(asset["release_id"])][
                "repo"] != repo:
            raise not_found(DOCS + "/releases/assets#get-a-release-asset")
        return asset

    def _storage_url(self, aid):
        expires = int(time.time()) + 300
        return "https://%s/_storage/%d?expires=%d&signature=%s" % (
            self.host, aid, expires, self._sign(aid, expires))

    def _sign(self, aid, expires):
        return hmac.new(self.secret, b"%d:%d" % (int(aid), int(expires)),
                        hashlib.sha256).hexdigest()

    def do_get_asset(self, request, repo, aid):
        with self._in_repo(request, repo) as db:
            asset = self._asset(db, repo, aid)
            if "application/octet-stream" in request.headers.get("Accept", ""):
                return Response.redirect(self._storage_url(asset["id"]))
            return Response.json(200, self.asset_json(db, repo, asset))

    def do_delete_asset(self, request, repo, aid):
        with self._in_repo(request, repo) as db:
            asset = self._asset(db, repo, aid)
            if asset["jammed"]:
                # The record of a half-finished upload: the delete is
                # acknowledged, but the record and its name stay.
                return Response.empty(204, note="jammed asset kept")
            self.store.remove_asset(db, asset)
            return Response.empty(204)

    # ------------------------------------------------------------ holds

    # How long a held request waits at most for the test to release it.
    HOLD_LIMIT = 60

    def _take_hold(self, faults, action, tag):
        """Under the store's lock: the number of the hold this request takes
        (see EmulatedGitHub.hold), or None."""
        armed = faults.get("holds", {}).get("%s:%s" % (action, tag))
        if not armed:
            return None
        if armed["skip"] > 0:
            armed["skip"] -= 1
            return None
        if armed["remaining"] <= 0:
            return None
        armed["remaining"] -= 1
        folder = self.store.hold_dir
        os.makedirs(folder, exist_ok=True)
        n = sum(1 for name in os.listdir(folder)
                if name.startswith("hold-taken.")) + 1
        open(os.path.join(folder, "held.%d" % n), "w").close()
        open(os.path.join(folder, "hold-taken.%d" % n), "w").close()
        return n

    def _wait_while_held(self, n):
        """Returns when the test releases hold `n`; raises when it drops it
        (the client is gone: the request is answered, not acted on)."""
        marker = os.path.join(self.store.hold_dir, "held.%d" % n)
        deadline = time.monotonic() + self.HOLD_LIMIT
        while os.path.exists(marker) and time.monotonic() < deadline:
            time.sleep(0.02)
        if os.path.exists(os.path.join(self.store.hold_dir, "dropped.%d" % n)):
            raise HTTPError(400, b"held request dropped\n",
                            {"Content-Type": "text/plain"})

    def _hold_upload(self, repo, rid):
        with self.store.transaction() as (db, faults):
            held = faults.get("holds") and self._take_hold(
                faults, "upload", self._release(db, repo, rid)["tag_name"])
        if held:
            self._wait_while_held(held)

    def do_upload_asset(self, request, repo, rid):
        # Held before the body is read: the client is still sending, with
        # the old asset already deleted when it replaces one.
        self._hold_upload(repo, rid)
        query = urllib.parse.parse_qs(request.query, keep_blank_values=True)
        name = query.get("name", [""])[0]
        label = query.get("label", [""])[0]
        body = request.read_body()
        with self.store.transaction() as (db, faults):
            login = self.authenticate(db, request.headers)
            self._repo(db, repo)
            rel = self._release(db, repo, rid)
            failing = faults.get("upload_failures", {}).get(rel["tag_name"])
            if os.path.exists(os.path.join(self.store.failing_upload_dir,
                                           rel["tag_name"])):
                failing = {"remaining": None, "status": 502}
            if failing and failing["remaining"] != 0:
                if failing["remaining"] is not None:
                    failing["remaining"] -= 1
                status = failing["status"]
                return Response.text(
                    status, "<html><body><h1>%d %s</h1></body></html>\n"
                    % (status, http.HTTPStatus(status).phrase),
                    content_type="text/html", note="injected upload failure")
            if Store.asset_by_name(db, rel, name) is not None:
                raise HTTPError(422, {
                    "message": "Validation Failed",
                    "request_id": "%08X:%04X" % (secrets.randbits(32),
                                                 secrets.randbits(16)),
                    "documentation_url": DOCS +
                    "/releases/assets#upload-a-release-asset",
                    "errors": [{"resource": "ReleaseAsset",
                                "code": "already_exists", "field": "name"}]})
            ctype = request.headers.get("Content-Type") or \
                "application/octet-stream"
            note = None
            if rel["tag_name"] in faults.get("corrupt_uploads", []):
                note = "stored %d of %d bytes" % (len(body) // 2, len(body))
                body = body[:len(body) // 2]
            asset = self.store.add_asset(db, rel, name, body, ctype, login,
                                         label=label)
            return Response.json(201, self.asset_json(db, repo, asset),
                                 note=note)

    def do_storage(self, request, aid):
        query = urllib.parse.parse_qs(request.query)
        expires = query.get("expires", ["0"])[0]
        signature = query.get("signature", [""])[0]
        if not expires.isdigit() or int(expires) < time.time() or \
                not hmac.compare_digest(signature, self._sign(aid, expires)):
            return Response.text(403, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                 "<Error><Code>AccessDenied</Code><Message>"
                                 "Request has expired or is not signed"
                                 "</Message></Error>",
                                 content_type="application/xml")
        with self.store.transaction() as (db, faults):
            asset = db["assets"].get(str(aid))
            if asset is None:
                return Response.text(404, "<Error><Code>NoSuchKey</Code>"
                                     "</Error>", content_type="application/xml")
            asset["download_count"] += 1
            data = self.store.read_blob(aid)
            tag = db["releases"][str(asset["release_id"])]["tag_name"]
            cut = self._take_download_cut(faults, tag)
            held = self._take_hold(faults, "download", tag)
        if held:
            self._wait_while_held(held)
        headers = {"Content-Disposition": "attachment; filename=%s"
                   % urllib.parse.quote(asset["name"]),
                   "Last-Modified": time.strftime(
                       "%a, %d %b %Y %H:%M:%S GMT", time.gmtime())}
        if cut is None:
            return Response(200, data, dict(headers, **{
                "Content-Type": "application/octet-stream"}))
        keep = cut["keep"] if cut["keep"] is not None else len(data) // 2
        keep = min(keep, len(data))
        headers["Content-Type"] = "application/octet-stream"
        if cut["full_length"]:
            # Announce every byte, send only some, then drop the connection.
            return Response(200, data[:keep], headers,
                            declared_length=len(data),
                            note="download cut after %d of %d bytes"
                            % (keep, len(data)))
        return Response(200, data[:keep], headers,
                        note="download shortened to %d of %d bytes"
                        % (keep, len(data)))

    @staticmethod
    def _take_download_cut(faults, tag):
        for cut in faults.get("download_cuts", []):
            if cut["tag"] not in (None, tag):
                continue
            if cut["skip"] > 0:
                cut["skip"] -= 1
                return None
            if cut["remaining"] == 0:
                continue
            if cut["remaining"] is not None:
                cut["remaining"] -= 1
            return cut
        return None

    # ------------------------------------------------------------ GraphQL

    def do_graphql(self, request):
        body = request.read_body()
        with self.store.transaction() as (db, _):
            login = self.authenticate(db, request.headers)
            payload = json.loads(body or b"{}")
            request.graphql = payload
            return Response.json(200, self._graphql_answer(
                db, login, payload.get("query") or "",
                payload.get("variables") or {}), {"X-OAuth-Scopes": SCOPES})

    # The client sends two queries, each named in its text; the emulator
    # answers those two, by name, and refuses any other.
    _OPERATION = re.compile(r"\s*query\s+(\w+)")

    def _graphql_answer(self, db, login, query, variables):
        match = self._OPERATION.match(query)
        name = match.group(1) if match else None
        if name == "UserCurrent":
            return {"data": {"viewer": {"login": login}}}
        if name == "RepositoryReleaseByTag":
            return self._release_by_tag(db, variables)
        return {"errors": [{"message": "the emulated GitHub answers only the "
                            "UserCurrent and RepositoryReleaseByTag queries, "
                            "not %s" % (name or "an anonymous query")}]}

    @staticmethod
    def _release_by_tag(db, variables):
        full = "%s/%s" % (variables.get("owner"), variables.get("name"))
        if full not in db["repos"]:
            return {"data": {"repository": None}, "errors": [{
                "type": "NOT_FOUND", "path": ["repository"],
                "message": "Could not resolve to a Repository with the name "
                           "'%s'." % full}]}
        rel = Store.release_by_tag(db, full, variables.get("tagName"))
        release = None if rel is None else {"databaseId": rel["id"],
                                            "isDraft": rel["draft"]}
        return {"data": {"repository": {"release": release}}}


class Response:
    def __init__(self, status, body=b"", headers=None, declared_length=None,
                 note=None):
        self.status = status
        self.body = body
        self.headers = headers or {}
        self.declared_length = declared_length
        self.note = note

    @classmethod
    def json(cls, status, value, headers=None, note=None):
        body = json.dumps(value, ensure_ascii=False).encode("utf-8")
        return cls(status, body, dict(headers or {}, **{
            "Content-Type": "application/json; charset=utf-8"}), note=note)

    @classmethod
    def text(cls, status, text, content_type="text/plain", note=None):
        return cls(status, text.encode("utf-8"),
                   {"Content-Type": content_type + "; charset=utf-8"},
                   note=note)

    @classmethod
    def empty(cls, status, note=None):
        return cls(status, b"", {}, note=note)

    @classmethod
    def redirect(cls, location):
        return cls(302, b"", {"Location": location,
                              "Content-Type": "text/html;charset=utf-8"})


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "GitHub.com"
    sys_version = ""

    def log_message(self, fmt, *args):
        pass

    def read_body(self):
        """The request's body; gh sends every one with its length."""
        if self._body is None:
            self._body = self.rfile.read(int(self.headers.get(
                "Content-Length") or 0))
        return self._body

    def _serve(self):
        self._body = None
        self.graphql = None
        url = urllib.parse.urlsplit(self.path)
        self.query = url.query
        self.method = self.command
        self.path_only = url.path
        emulator = self.server.emulator
        request = _RequestView(self)
        try:
            response = emulator.handle(request)
        except HTTPError as e:
            body = e.body
            if isinstance(body, dict):
                response = Response.json(e.status, body, e.headers, note=e.note)
            else:
                response = Response(e.status, body, e.headers, note=e.note)
        except Exception as e:  # a bug in the emulator: say so loudly
            response = Response.json(500, {"message": "emulator error: %r"
                                           % (e,)})
        # Always consume the request body so the connection stays usable.
        if self.command == "POST":
            try:
                self.read_body()
            except (OSError, ValueError):
                self.close_connection = True
        # Logged before the answer goes out, so that a client that has its
        # answer finds the request in the log.
        emulator.store.log(self._log_entry(response))
        self._send(response)

    def _send(self, response):
        self.send_response(response.status)
        headers = {"X-GitHub-Request-Id": "%08X" % secrets.randbits(32),
                   "X-GitHub-Media-Type": "github.v3; format=json"}
        headers.update(response.headers)
        length = response.declared_length
        if length is None:
            length = len(response.body)
        headers["Content-Length"] = str(length)
        for key, value in headers.items():
            self.send_header(key, value)
        if response.declared_length is not None:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(response.body)
        self.wfile.flush()
        if response.declared_length is not None:
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def _log_entry(self, response):
        entry = {
            "method": self.command, "path": self.path_only,
            "query": dict(urllib.parse.parse_qsl(self.query,
                                                 keep_blank_values=True)),
            "status": response.status,
            "accept": self.headers.get("Accept"),
        }
        if response.status in (301, 302):
            entry["location"] = response.headers.get("Location")
        if self.graphql is not None:
            entry["graphql"] = {k: self.graphql.get(k) for k in
                                ("operationName", "query", "variables")}
        if response.note:
            entry["fault"] = response.note
        return entry

    do_GET = do_POST = do_DELETE = do_PUT = do_PATCH = _serve


class _RequestView:
    """What Emulator sees of a request."""

    def __init__(self, handler):
        self._handler = handler
        self.method = handler.command
        self.path = handler.path_only
        self.query = handler.query
        self.headers = handler.headers

    def read_body(self):
        return self._handler.read_body()

    @property
    def graphql(self):
        return self._handler.graphql

    @graphql.setter
    def graphql(self, value):
        self._handler.graphql = value


class _TLSServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, context):
        super().__init__(address, _Handler)
        self.context = context

    def get_request(self):
        sock, addr = self.socket.accept()
        return self.context.wrap_socket(sock, server_side=True,
                                        do_handshake_on_connect=False), addr

    def finish_request(self, request, client_address):
        try:
            request.do_handshake()
        except (ssl.SSLError, OSError):
            return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass  # clients dropping connections are not our concern


class EmulatorServer:
    """The emulator listening on 127.0.0.1 at a free port."""

    def __init__(self, store, certificates, port=0):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificates.server_cert,
                                certificates.server_key)
        context.set_alpn_protocols(["http/1.1"])
        self.httpd = _TLSServer(("127.0.0.1", port), context)
        self.port = self.httpd.server_address[1]
        self.host = "127.0.0.1:%d" % self.port
        self.httpd.emulator = Emulator(store, self.host)
        self._thread = None

    def start(self):
        self._thread = threading.Thread(target=self.httpd.serve_forever,
                                        name="github-emulator", daemon=True)
        self._thread.start()
        return self

    def serve_forever(self):
        self.httpd.serve_forever()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        if self._thread:
            self._thread.join()
