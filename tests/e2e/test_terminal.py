"""The live elapsed-time line: a publish whose build step takes three seconds,
with standard error on a pseudo-terminal and redirected.

On a terminal the build step shows one line with its heading and the time so
far, redrawn each second, each draw and the final erase beginning with a
carriage return and erase-line; with those removed, standard error is exactly
the transcript of a redirected run. Redirected, or on a terminal of the kind
"dumb", no byte changes.
"""

import re
import unicodedata
import unittest

from terminal import COLUMNS
from test_publish import E2E, setUpModule, text  # noqa: F401  (setUpModule skips an unbuilt tool)
from transcript import STEP_HEADINGS, echo_line

BUILD_SECONDS = 3
ERASE = "\r\x1b[K"
BUILD_LINE = re.compile(re.escape(STEP_HEADINGS["make"]) + r"，已用时 (\d+) 秒")


def columns(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


class LiveLine(E2E):

    def slow_publish(self, term, on_terminal):
        sb = self.sandbox(build_seconds=BUILD_SECONDS)
        p = self.publish(sb, env={"TERM": term}, stderr_on_terminal=on_terminal)
        return sb, p

    def assertNoControlBytes(self, p):
        self.assertNotIn(b"\r", p.stderr)
        self.assertNotIn(b"\x1b", p.stderr)

    def test_a_long_step_on_a_terminal_shows_its_time_and_leaves_the_redirected_transcript(self):
        sb, p = self.slow_publish("xterm", on_terminal=True)
        err = text(p.stderr)

        # The draws follow one another directly between the build step's echo
        # line and its report, and the last erase ends them.
        make_echo = echo_line(["make", "连续自举", "锦构"])
        start = err.find(ERASE)
        end = err.rfind(ERASE) + len(ERASE)
        self.assertEqual(start, err.index(make_echo) + len(make_echo), "no live line" + self.describe(p))
        self.assertTrue(err.startswith("标准输出：", end), self.describe(p))
        draws = err[start:end].split(ERASE)[1:-1]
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

        # Without the line, the terminal holds what a redirected run writes.
        self.assertPublished(sb, p, stderr=err[:start] + err[end:])

    def test_redirected_the_long_step_writes_the_same_bytes_as_ever(self):
        sb, p = self.slow_publish("xterm", on_terminal=False)
        self.assertPublished(sb, p)
        self.assertNoControlBytes(p)

    def test_a_dumb_terminal_gets_no_line(self):
        sb, p = self.slow_publish("dumb", on_terminal=True)
        self.assertPublished(sb, p)
        self.assertNoControlBytes(p)


if __name__ == "__main__":
    unittest.main()
