"""The live elapsed-time line: a publish whose build step takes three seconds,
with standard error on a pseudo-terminal, with standard output on one and
standard error in a pipe (as `2> publish.log` leaves a maintainer watching
the headings), and redirected.

On a terminal the build step shows one line with its heading and the time so
far, redrawn each second, each draw and the final erase beginning with a
carriage return and erase-line; with those removed, the terminal holds
exactly what a redirected run writes. Standard error gets the line when it is
the terminal, else standard output does; a pipe never gets it. Redirected, or
on a terminal of the kind "dumb", no byte changes.
"""

import re
import signal
import unicodedata
import unittest

from sandbox import CONTINUOUS
from terminal import COLUMNS
from test_publish import E2E, setUpModule, text  # noqa: F401  (setUpModule skips an unbuilt tool)
from transcript import HANDLER_HEAD, STEP_HEADINGS, UPLOAD_HEADING, echo_line

BUILD_SECONDS = 3
ERASE = "\r\x1b[K"
BUILD_LINE = re.compile(re.escape(STEP_HEADINGS["make"]) + r"，已用时 (\d+) 秒")


def columns(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


class LiveLine(E2E):

    def slow_publish(self, term, on_terminal):
        sb = self.sandbox(build_seconds=BUILD_SECONDS)
        p = self.publish(sb, env={"TERM": term}, on_terminal=on_terminal)
        return sb, p

    def assertNoControlBytes(self, stream):
        self.assertNotIn(b"\r", stream)
        self.assertNotIn(b"\x1b", stream)

    def assertLiveLine(self, p, shown, after, before):
        """The draws in `shown`, the text of the stream on the terminal, follow
        one another directly after `after` and are followed by `before`, and
        the last erase ends them; returns `shown` without them."""
        start = shown.find(ERASE)
        end = shown.rfind(ERASE) + len(ERASE)
        self.assertEqual(start, shown.index(after) + len(after), "no live line" + self.describe(p))
        self.assertTrue(shown.startswith(before, end), self.describe(p))
        draws = shown[start:end].split(ERASE)[1:-1]
        self.assertTrue(draws, self.describe(p))

        # Each draw is the step's heading and a whole second count, counting up
        # from two (three when the machine is slow to wake the tool), and fits
        # the terminal's width.
        seconds = []
        for line in draws:
            m = BUILD_LINE.fullmatch(line)
            self.assertIsNotNone(m, line)
            seconds.append(int(m.group(1)))
            self.assertLess(columns(line), COLUMNS)
        self.assertIn(seconds[0], (2, 3))
        self.assertEqual(seconds, sorted(set(seconds)))
        self.assertLessEqual(len(seconds), BUILD_SECONDS + 2)
        return shown[:start] + shown[end:]

    def test_a_long_step_on_a_terminal_shows_its_time_and_leaves_the_redirected_transcript(self):
        sb, p = self.slow_publish("xterm", on_terminal="stderr")
        # Between the build step's echo line and its report.
        rest = self.assertLiveLine(p, text(p.stderr), after=echo_line(["make", "连续自举", "锦构"]),
                                   before="标准输出：")
        self.assertNoControlBytes(p.stdout)
        self.assertPublished(sb, p, stderr=rest)

    def test_with_standard_error_in_a_log_the_line_is_drawn_on_standard_output(self):
        sb, p = self.slow_publish("xterm", on_terminal="stdout")
        # Between the build step's heading and the next step's.
        rest = self.assertLiveLine(p, text(p.stdout), after=f"==> {STEP_HEADINGS['make']}\n",
                                   before=f"==> {STEP_HEADINGS['export']}\n")
        self.assertNoControlBytes(p.stderr)
        self.assertPublished(sb, p, stdout=rest)

    def test_redirected_the_long_step_writes_the_same_bytes_as_ever(self):
        sb, p = self.slow_publish("xterm", on_terminal=None)
        self.assertPublished(sb, p)
        self.assertNoControlBytes(p.stdout)
        self.assertNoControlBytes(p.stderr)

    def test_a_dumb_terminal_gets_no_line(self):
        for stream in ("stderr", "stdout"):
            with self.subTest(terminal=stream):
                sb, p = self.slow_publish("dumb", on_terminal=stream)
                self.assertPublished(sb, p)
                self.assertNoControlBytes(p.stdout)
                self.assertNoControlBytes(p.stderr)


class InterruptedLine(E2E):
    """Ctrl-C while the line shows: before the window the signal ends the
    tool, inside it the tool restores and reports; the line is gone either way."""

    # name, the step whose line is showing, sandbox options, the client call held, exit status
    CASES = [
        ("during the build", STEP_HEADINGS["make"], {"build_seconds": 8}, None, -signal.SIGINT),
        ("during the upload", UPLOAD_HEADING, {}, "upload", 1),
    ]

    def test_ctrl_c_erases_the_line_before_anything_else_is_written(self):
        for name, heading, options, held, status in self.CASES:
            with self.subTest(name):
                sb = self.sandbox(**options)
                if held:
                    sb.gh.hold(CONTINUOUS, held)
                shown = f"{heading}，已用时 2 秒".encode()
                p = self.publish(sb, env={"TERM": "xterm"}, on_terminal="stderr",
                                 signal_when=(shown, signal.SIGINT))
                sb.gh.release_holds(drop=True)
                self.assertStatus(p, status)
                err = text(p.stderr)
                last_erase = err.rfind(ERASE)
                self.assertGreater(last_erase, err.index(shown.decode()), self.describe(p))
                after = err[last_erase + len(ERASE):]
                self.assertNotIn("已用时", after)
                if status == 1:
                    self.assertIn(HANDLER_HEAD + "收到信号 SIGINT，中止发布。", after)
                else:
                    self.assertEqual(after, "")


if __name__ == "__main__":
    unittest.main()
