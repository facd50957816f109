"""Running a program with its standard error on a pseudo-terminal.

The terminal's output side passes bytes unchanged (no line-feed translation),
so what the test reads from it is byte for byte what the program wrote, and
its size is fixed, so a program that fits its output to the terminal's width
sees the same width on every machine.
"""

import fcntl
import os
import selectors
import struct
import subprocess
import termios
import time

COLUMNS = 100
ROWS = 30


def _make_terminal():
    leader, follower = os.openpty()
    attrs = termios.tcgetattr(follower)
    attrs[1] &= ~termios.OPOST
    termios.tcsetattr(follower, termios.TCSANOW, attrs)
    fcntl.ioctl(follower, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
    return leader, follower


def run_with_stderr_on_terminal(argv, cwd, env, timeout=120):
    """Runs `argv` with standard input /dev/null, standard output a pipe and
    standard error a pseudo-terminal; returns a CompletedProcess with both as
    bytes. A run past `timeout` seconds is killed and raises TimeoutExpired."""
    leader, follower = _make_terminal()
    try:
        proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=follower)
    except BaseException:
        os.close(leader)
        raise
    finally:
        os.close(follower)
    out, err = bytearray(), bytearray()
    sel = selectors.DefaultSelector()
    sel.register(proc.stdout, selectors.EVENT_READ, out)
    sel.register(leader, selectors.EVENT_READ, err)
    deadline = time.monotonic() + timeout
    try:
        while sel.get_map():
            left = deadline - time.monotonic()
            if left <= 0:
                proc.kill()
                proc.wait()
                raise subprocess.TimeoutExpired(argv, timeout, bytes(out), bytes(err))
            for key, _ in sel.select(left):
                try:
                    chunk = os.read(key.fd, 65536)
                except OSError:   # EIO: the last holder of the terminal has closed it
                    chunk = b""
                if chunk:
                    key.data.extend(chunk)
                else:
                    sel.unregister(key.fileobj)
        status = proc.wait(timeout=max(deadline - time.monotonic(), 1))
    finally:
        sel.close()
        proc.stdout.close()
        os.close(leader)
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    return subprocess.CompletedProcess(argv, status, bytes(out), bytes(err))
