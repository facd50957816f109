"""An emulated GitHub on loopback for testing the release tool with the
real gh client; see backend.py for the entry point."""

from .backend import EmulatedGitHub, find_gh, missing_prerequisites

__all__ = ["EmulatedGitHub", "find_gh", "missing_prerequisites"]
