"""What gh 2.23 writes, on standard error, in the situations the tests
make; observed against the emulator.  One place for the texts that both
the emulator's tests and the end-to-end tests expect."""

from .store import DEFAULT_LOGIN


def auth_ok(host, token, login=DEFAULT_LOGIN):
    """`gh auth status` logged in through GH_ENTERPRISE_TOKEN (exit 0)."""
    return ("%s\n"
            "  ✓ Logged in to %s as %s (GH_ENTERPRISE_TOKEN)\n"
            "  ✓ Git operations for %s configured to use https protocol.\n"
            "  ✓ Token: %s%s\n"
            "  ✓ Token scopes: gist, read:org, repo, workflow\n"
            % (host, host, login, host, token[:4], "*" * (len(token) - 4)))


def auth_refused(host):
    """`gh auth status` when the API answers 401 (exit 1)."""
    return ("%s\n  X %s: authentication failed\n"
            "  - The %s token in GH_ENTERPRISE_TOKEN is no longer valid.\n"
            % (host, host, host))


def upload_bad_gateway(upload_url, name):
    """`gh release upload` after every try answered 502 (exit 1)."""
    return "HTTP 502: 502 Bad Gateway (%s?label=&name=%s)\n" % (
        upload_url, name)


def upload_already_exists(upload_url, name):
    """`gh release upload` answered 422 already_exists (exit 1)."""
    return ("HTTP 422: Validation Failed (%s?label=&name=%s)\n"
            "ReleaseAsset.name already exists\n" % (upload_url, name))


def upload_name_taken(name):
    """`gh release upload` without --clobber when the name is listed."""
    return "asset under the same name already exists: [%s]\n" % name


CUT_SHORT = "unexpected EOF\n"          # a download whose connection dropped
RELEASE_NOT_FOUND = "release not found\n"
NO_ASSETS = "no assets to download\n"   # the pattern matched no asset
