"""The real gh client and the emulated GitHub as a sandbox release backend.

`RealGh` gives a `sandbox.Sandbox` the same methods as its stand-in client
(`FakeGh`), backed by an `EmulatedGitHub` living in <sandbox>/github:

    Sandbox(gh=RealGh())

Faults are counted as the stand-in counts them, in runs of the client:
`fail_uploads(tag, times)` makes the next `times` runs of `gh release
upload` to `tag` fail, every upload request of the run answering 502
however often gh retries.  The emulator's own faults are reachable through
`.github`.
"""

import os

from sandbox import ReleaseBackend

from .backend import EmulatedGitHub
from .store import DEFAULT_REPO


class RealGh(ReleaseBackend):
    def __init__(self, detached=False):
        self.detached = detached
        self.github = None

    def prepare(self, root):
        self.github = EmulatedGitHub(root=os.path.join(str(root), "github"),
                                     detached=self.detached)
        self.bin_dir = self.github.bin_dir

    def env(self):
        return self.github.gh_environment()

    # release state

    def create_release(self, tag, assets=None):
        self.github.seed_release(tag, assets)

    def releases(self):
        return {tag: sorted(names)
                for tag, names in self.github.releases().items()}

    def read_asset(self, tag, name):
        return self.github.read_asset(tag, name)

    @staticmethod
    def read_state(root, tag, name):
        """Asset `name` of `tag` as the stopped emulator of the sandbox at
        `root` keeps it."""
        from .store import Store
        store = Store(os.path.join(str(root), "github", "state"))
        db = store.snapshot()
        release = Store.release_by_tag(db, DEFAULT_REPO, tag)
        return store.read_blob(Store.asset_by_name(db, release, name)["id"])

    # faults

    def set_logged_in(self, logged_in):
        if logged_in:
            self.github.restore_token()
        else:
            self.github.revoke_token()

    def fail_uploads(self, tag, times):
        self.github.fail_upload_runs(tag, times)

    def corrupt_uploads(self, tag):
        self.github.corrupt_uploads(tag)

    def quiet_uploads(self, tag):
        # Debian's gh prints nothing for an upload that succeeds when its
        # streams are not a terminal, as they never are under the tool.
        pass

    # holds

    @property
    def hold_dir(self):
        return self.github.hold_dir

    def hold(self, tag, action, skip=0, times=1):
        self.github.hold(tag, action, skip, times)

    # what ran

    def calls(self):
        return self.github.calls()

    def cleanup(self):
        if self.github is not None:
            self.github.stop()
