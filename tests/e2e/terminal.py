"""Running a program with its standard error, or its standard output, on a
pseudo-terminal.

The terminal's output side passes bytes unchanged (no line-feed translation),
so what the test reads from it is byte for byte what the program wrote, and
its size is fixed, so a program that fits its output to the terminal's width
sees the same width on every machine.
"""

import fcntl
import os
import selectors
import signal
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


def run_on_terminal(argv, cwd, env, stream="stderr", timeout=120, signal_when=None):
    """Runs `argv` with standard input /dev/null, the standard stream named by
    `stream` ("stdout" or "stderr") a pseudo-terminal and the other one a pipe;
    returns a CompletedProcess with both as bytes. A run past `timeout` seconds
    is killed and raises TimeoutExpired. With `signal_when` (bytes, signal) the
    program runs in a process group of its own, which gets the signal, as from
    Ctrl-C, once the terminal has received those bytes."""
    other = {"stdout": "stderr", "stderr": "stdout"}[stream]
    leader, follower = _make_terminal()
    try:
        proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                start_new_session=signal_when is not None,
                                **{stream: follower, other: subprocess.PIPE})
    except BaseException:
        os.close(leader)
        raise
    finally:
        os.close(follower)
    pipe = getattr(proc, other)
    received = {"stdout": bytearray(), "stderr": bytearray()}
    sel = selectors.DefaultSelector()
    sel.register(pipe, selectors.EVENT_READ, received[other])
    sel.register(leader, selectors.EVENT_READ, received[stream])
    deadline = time.monotonic() + timeout
    try:
        while sel.get_map():
            left = deadline - time.monotonic()
            if left <= 0:
                proc.kill()
                proc.wait()
                raise subprocess.TimeoutExpired(argv, timeout, bytes(received["stdout"]),
                                                bytes(received["stderr"]))
            for key, _ in sel.select(left):
                try:
                    chunk = os.read(key.fd, 65536)
                except OSError:   # EIO: the last holder of the terminal has closed it
                    chunk = b""
                if chunk:
                    key.data.extend(chunk)
                    if signal_when and key.fd == leader and signal_when[0] in received[stream]:
                        os.killpg(proc.pid, signal_when[1])
                        signal_when = None
                else:
                    sel.unregister(key.fileobj)
        status = proc.wait(timeout=max(deadline - time.monotonic(), 1))
    finally:
        sel.close()
        pipe.close()
        os.close(leader)
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    return subprocess.CompletedProcess(argv, status, bytes(received["stdout"]), bytes(received["stderr"]))
