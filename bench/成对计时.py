#!/usr/bin/env python3
"""Times one benchmark program of two builds in interleaved pairs.

Build A's run, then build B's, PAIRS times, each on one processor where the
system can pin a process (Linux); a pair's ratios are A's user time over
B's, and A's user + system time over B's, read from each finished child's
own accounting. Interleaving keeps a drift in the machine's speed out of the
ratios, which a set of A's runs followed by B's would take in.

    bench/成对计时.py [--pairs N] [--cpu K] [--program-b NAME] BUILD_A BUILD_B PROGRAM [ARG...]

(--program-b: B runs the program NAME with the same arguments, as the floor
beside the runtime: build build 经典负载 trees --program-b 底线负载) prints "PROGRAM ARG...: user median (lowest-highest), user + system median
(lowest-highest), N pairs" and each build's median times and peak resident
memory. PROGRAM names a program under
BUILD/bench/.
"""

import argparse
import os
import statistics
import subprocess
import sys
from pathlib import Path


def run_once(command, cpu):
    """One run: (user seconds, system seconds, peak resident MiB) of the finished child."""
    def pin():
        if cpu is not None and hasattr(os, "sched_setaffinity"):
            os.sched_setaffinity(0, {cpu})

    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=pin)
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} failed (status {os.waitstatus_to_exitcode(status)})")
    # ru_maxrss is KiB on Linux and bytes on macOS.
    peak = usage.ru_maxrss / (1 << 20 if sys.platform == "darwin" else 1 << 10)
    return usage.ru_utime, usage.ru_stime, peak


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pairs", type=int, default=15)
    parser.add_argument("--cpu", type=int, default=9, help="the processor to pin to, where the system can")
    parser.add_argument("--program-b", help="the program B runs, when it is not PROGRAM")
    parser.add_argument("build_a", type=Path)
    parser.add_argument("build_b", type=Path)
    parser.add_argument("program")
    parser.add_argument("args", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    programs = (options.build_a / "bench" / options.program,
                options.build_b / "bench" / (options.program_b or options.program))
    commands = [[str(program), *options.args] for program in programs]
    for command in commands:
        if not os.access(command[0], os.X_OK):
            sys.exit(f"没有 {command[0]}")

    user_ratios, cpu_ratios, runs = [], [], ([], [])
    for _ in range(options.pairs):
        a, b = (run_once(command, options.cpu) for command in commands)
        runs[0].append(a)
        runs[1].append(b)
        if b[0] > 0:
            user_ratios.append(a[0] / b[0])
            cpu_ratios.append((a[0] + a[1]) / (b[0] + b[1]))
    if not user_ratios:
        sys.exit("no pair timed: B's runs took no measurable user time")
    name = " ".join([options.program, *options.args])
    print(f"{name}: user {spread(user_ratios)}, user + system {spread(cpu_ratios)}, {len(user_ratios)} pairs")
    for label, build_runs in zip("AB", runs):
        user = statistics.median(u for u, _, _ in build_runs)
        cpu = statistics.median(u + s for u, s, _ in build_runs)
        peak = max(p for _, _, p in build_runs)
        print(f"  {label}: user {user:.3f} s, user + system {cpu:.3f} s (medians), peak {peak:.1f} MiB")


def spread(ratios):
    return f"{statistics.median(ratios):.2f} ({min(ratios):.2f}-{max(ratios):.2f})"


if __name__ == "__main__":
    main()
