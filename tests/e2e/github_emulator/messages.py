"""What gh says in the situations the tests make, as the words a test looks
for in gh's output rather than whole texts: each version of gh words and
lays out its messages in its own way, and the tests hold for any gh that
speaks the same API.  Observed with gh 2.23 against the emulator; one place
for what both the emulator's tests and the end-to-end tests look for."""

BAD_GATEWAY = "502"             # an upload every try of which answered 502
VALIDATION_FAILED = "422"       # an upload answered 422 already_exists
NAME_TAKEN = "already exists"   # an upload without --clobber of a listed name
CUT_SHORT = "EOF"               # a download whose connection dropped
RELEASE_NOT_FOUND = "not found"
NO_ASSETS = "no assets"         # the pattern matched no asset


def says(output, marker):
    """Whether gh's output carries `marker`, in any letter case."""
    return marker.lower() in output.lower()
