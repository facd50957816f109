#!/usr/bin/env python3
"""Times the four workloads of bench/经典负载.cpp beside the same four in C,
OCaml, Gambit Scheme (without and with declarations), CHICKEN Scheme and Lua,
and counts each program's instructions per unit of work.

Beside them runs the floor of the call protocol, bench/底线 (fib, loop and
trees in x86-64 assembly doing exactly the work the protocol asks of every
call and return), where the build has it: this runtime's time and
instructions are then also given as ratios to the floor's.

Builds every peer whose compiler is installed (Debian: gcc, ocaml-nox, gambc,
chicken-bin, lua5.4), checks that every program prints the expected answer,
runs them side by side under hyperfine and prints the ratios of this runtime's
median time to each peer's, with every program's peak memory (read by GNU
time, Debian package time; "n/a" without it). Each Scheme workload is a
program of its own, built from its own file.

Then, with valgrind installed, it counts the instructions of one unit of
work: a fib call, a loop iteration, a list element (built, mapped and
folded), a tree node (made and counted). Each program runs under cachegrind
at two sizes of the workload, and the difference of the two counts, divided
by the difference in units, leaves out start-up and everything else that does
not grow with the size. At these sizes this runtime never collects (its
first heap block holds both runs), so its counts are its mutator's: a
collection's main cost, clearing the block, is one instruction per byte to
cachegrind (glibc clears large blocks with rep stosb) and would swamp the
count. Its collections are in the times; the peers' collectors run at these
sizes too. Counts do not depend on the machine's load, as times do.

    bench/peers/run.py [--build DIR] [--runs N] [--no-times] [--no-counts]
                       [--no-peers] [WORKLOAD ...]

DIR is the CMake build folder holding bench/经典负载 and, on Linux x86-64,
bench/底线负载 (default: build/ at the root of the tree); the peers are built
into DIR/bench/peers/. --no-peers leaves out the other languages, not the
floor. A program that
prints a wrong answer or fails is left out of that workload's timing and
counts, and the exit status is 1; bad usage, a missing build or a missing
hyperfine (when timing) give 2.
"""

import argparse
import concurrent.futures
import json
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent

WORKLOADS = ("fib", "loop", "lists", "trees")
# What a program prints for the workload's default size.
ANSWERS = {
    "fib": "2178309",
    "loop": "19999999900000000",
    "lists": "500000500000",
    "trees": "21102551",
}

LIST_LENGTH = 1000000
# A round's tree has depth 18; the long-lived one, made once, depth 16.
ROUND_TREE_NODES = 2**19 - 1
LONG_LIVED_TREE_NODES = 2**17 - 1


def fibonacci(n):
    a, b = 0, 1
    for _ in range(n):
        a, b = b, a + b
    return a


# For each workload: the unit its instructions are counted per, the units of
# work at a size, the answer at a size, and the two sizes counted.
UNITS = {
    "fib": ("call", lambda n: 2 * fibonacci(n + 1) - 1, fibonacci, (25, 30)),
    "loop": ("iteration", lambda n: n, lambda n: n * (n - 1) // 2, (1000000, 10000000)),
    "lists": ("element", lambda k: k * LIST_LENGTH, lambda k: LIST_LENGTH * (LIST_LENGTH + 1) // 2 if k else 0,
              (1, 3)),
    "trees": ("node", lambda k: k * ROUND_TREE_NODES, lambda k: k * ROUND_TREE_NODES + LONG_LIVED_TREE_NODES,
              (2, 6)),
}

# OCaml's List.map recurses once per element on the native stack.
STACK_BYTES = 1 << 30

GAMBIT_DECLARATIONS = "(declare (standard-bindings) (extended-bindings) (block) (fixnum) (not safe))"


class Program:
    """A program that runs the workloads: how to build it and how to run one."""

    def __init__(self, name, folder, tool, sources, builds, command, workloads=WORKLOADS):
        self.name, self.folder, self.tool, self.sources = name, folder, tool, sources
        # Build commands, run in the folder; command(folder, workload) runs one.
        self.builds, self.command = builds, command
        # The workloads it has.
        self.workloads = workloads

    def run(self, workload):
        return self.command(self.folder, workload)


def one_program(name, folder, tool, source, build):
    """A program taking the workload's name as its first argument."""
    return Program(name, folder, tool, [source], [build] if build else [],
                   lambda folder, workload: [str(folder / "workloads"), workload])


def scheme_programs(name, folder, tool, build):
    """A program per workload, build(w) compiling w.scm into w."""
    sources = ["prelude.scm"] + [f"{w}.scm" for w in WORKLOADS]
    return Program(name, folder, tool, sources, [build(w) for w in WORKLOADS],
                   lambda folder, workload: [str(folder / workload)])


def peers(out):
    """Every peer. A build runs in a folder of its own holding a copy of the
    sources: gsc and csc write (and gsc deletes) C files named after each."""
    gambit = lambda prelude: lambda w: ["gsc", "-exe"] + prelude + ["-o", w, f"{w}.scm"]
    return [
        one_program("C -O2", out / "c", "cc", "workloads.c", ["cc", "-O2", "-o", "workloads", "workloads.c"]),
        one_program("OCaml", out / "ocaml", "ocamlopt", "workloads.ml",
                    ["ocamlopt", "-o", "workloads", "workloads.ml"]),
        scheme_programs("Gambit", out / "gambit", "gsc", gambit([])),
        scheme_programs("Gambit decl.", out / "gambit-decl", "gsc", gambit(["-prelude", GAMBIT_DECLARATIONS])),
        scheme_programs("CHICKEN -O3", out / "chicken", "csc", lambda w: ["csc", "-O3", "-o", w, f"{w}.scm"]),
        Program("Lua 5.4", out / "lua", "lua5.4", ["workloads.lua"], [],
                lambda folder, workload: ["lua5.4", str(folder / "workloads.lua"), workload]),
    ]


FLOOR = "floor"


def floor_program(build_folder):
    """The floor, where the build made it, else None (said on standard error)."""
    floor = build_folder / "bench" / "底线负载"
    if not floor.is_file():
        print(f"{floor} is missing (built for Linux x86-64 only): no ratios to the floor", file=sys.stderr)
        return None
    return Program(FLOOR, floor.parent, None, [], [], lambda folder, workload: [str(floor), workload],
                   ("fib", "loop", "trees"))


def build(program):
    """Whether the program could be built; says why not on standard error."""
    if not shutil.which(program.tool):
        print(f"{program.name}: {program.tool} is not installed; left out", file=sys.stderr)
        return False
    program.folder.mkdir(parents=True, exist_ok=True)
    for source in program.sources:
        shutil.copyfile(HERE / source, program.folder / source)
    for command in program.builds:
        done = subprocess.run(command, cwd=program.folder, capture_output=True, text=True)
        if done.returncode != 0:
            print(f"{program.name}: {' '.join(command)} failed; left out\n{done.stdout}{done.stderr}",
                  file=sys.stderr)
            return False
    return True


def run_once(command):
    """(status, standard output, peak resident MiB or None) of one run. The
    peak is GNU time's: its child starts small, so the figure is the
    program's own."""
    gnu_time = shutil.which("time", path="/usr/bin:/bin")
    with tempfile.NamedTemporaryFile("r") as peak:
        if gnu_time:
            command = [gnu_time, "--quiet", "--format=%M", f"--output={peak.name}"] + command
        done = subprocess.run(command, capture_output=True, text=True, stdin=subprocess.DEVNULL)
        kib = peak.read().strip()
    return done.returncode, done.stdout.strip(), int(kib) / 1024 if kib.isdigit() else None


def check(programs, workload, peaks):
    """The programs that print the right answer; records every run's peak."""
    right = []
    for program in programs:
        status, text, peaks[program.name, workload] = run_once(program.run(workload))
        if status == 0 and text == ANSWERS[workload]:
            right.append(program)
        else:
            print(f"{program.name} {workload}: status {status}, printed {text!r}, expected {ANSWERS[workload]}",
                  file=sys.stderr)
    return right


def shell_word(word):
    return "'" + word.replace("'", "'\\''") + "'"


def having(programs, workload):
    return [program for program in programs if workload in program.workloads]


def time_side_by_side(programs, workload, runs, out):
    """Median seconds by program name, from one hyperfine run."""
    report = out / f"{workload}.json"
    command = ["hyperfine", "--shell=none", "--style=basic", "--runs", str(runs), "--export-json", str(report)]
    for program in programs:
        command += ["--command-name", program.name, " ".join(shell_word(w) for w in program.run(workload))]
    subprocess.run(command, check=True, stdout=sys.stderr)
    results = json.loads(report.read_text())["results"]
    return {result["command"]: result["median"] for result in results}


def instructions(command, answer):
    """The instructions one run executes, from cachegrind's summary, or None
    when the run fails or prints a wrong answer. The managed stack of the
    programs that recurse on the native stack needs a larger one than
    valgrind's default."""
    done = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no", "--cachegrind-out-file=/dev/null",
                           f"--main-stacksize={STACK_BYTES}"] + command,
                          capture_output=True, text=True, stdin=subprocess.DEVNULL)
    refs = re.search(r"I\s+refs:\s+([\d,]+)", done.stderr)
    if done.returncode != 0 or done.stdout.strip() != str(answer) or not refs:
        print(f"{' '.join(command)} under cachegrind: status {done.returncode}, printed {done.stdout.strip()!r}, "
              f"expected {answer}", file=sys.stderr)
        return None
    return int(refs.group(1).replace(",", ""))


def counted_copy(ourselves, program, out):
    """This runtime's program as cachegrind runs it: a copy without its debug
    information, which valgrind 3.19 cannot read from clang 19's output
    (the instructions are the same)."""
    if not shutil.which("strip"):
        return ourselves
    stripped = out / "经典负载-stripped"
    subprocess.run(["strip", "-o", str(stripped), str(program)], check=True)
    return Program(ourselves.name, out, None, [], [], lambda folder, workload: [str(stripped), workload])


def count_per_unit(programs, workloads):
    """Instructions per unit of work by (program name, workload), None where a
    run failed; the runs go side by side, their counts being unaffected."""
    runs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        for program in programs:
            for w in workloads:
                if w not in program.workloads:
                    continue
                _, _, answer, sizes = UNITS[w]
                for size in sizes:
                    runs[program.name, w, size] = pool.submit(instructions, program.run(w) + [str(size)],
                                                              answer(size))
    counts = {}
    for program in programs:
        for w in workloads:
            if w not in program.workloads:
                continue
            _, units, _, (small, large) = UNITS[w]
            few, many = runs[program.name, w, small].result(), runs[program.name, w, large].result()
            counts[program.name, w] = None if few is None or many is None else (many - few) / (units(large) - units(small))
    return counts


def ratio(medians, ours, peer):
    if ours not in medians or peer not in medians:
        return "failed"
    return f"{medians[ours] / medians[peer]:.2f}"


def floor_ratio(counts, ours, workload):
    """This runtime's count over the floor's, "n/a" where the floor has no
    such workload."""
    if (FLOOR, workload) not in counts:
        return "n/a"
    if counts[ours, workload] is None or counts[FLOOR, workload] is None:
        return "failed"
    return f"{counts[ours, workload] / counts[FLOOR, workload]:.2f}"


def mebibytes(peak):
    return "n/a" if peak is None else f"{peak:.0f}"


def print_row(cells):
    print("| " + " | ".join(cells) + " |")


def print_times(programs, workloads, medians):
    names = [program.name for program in programs]
    ours, others = names[0], programs[1:]
    print(f"\nMedian time of {ours} / median time of the peer (above 1: {ours} is slower)\n")
    print_row(["workload", f"{ours} s"] + [f"vs {p.name}" for p in others])
    print("|---" * (len(names) + 1) + "|")
    for w in workloads:
        own = f"{medians[w][ours]:.3f}" if ours in medians[w] else "failed"
        print_row([w, own] + [ratio(medians[w], ours, p.name) if w in p.workloads else "n/a" for p in others])


def print_peaks(names, workloads, peaks):
    print("\nPeak resident memory, MiB (from GNU time, package time)\n")
    print_row(["workload"] + names)
    print("|---" * (len(names) + 1) + "|")
    for w in workloads:
        print_row([w] + [mebibytes(peaks[name, w]) if (name, w) in peaks else "n/a" for name in names])


def count_cell(counts, name, workload):
    if (name, workload) not in counts:
        return "n/a"
    return "failed" if counts[name, workload] is None else f"{counts[name, workload]:.1f}"


def print_counts(names, workloads, counts):
    ours = names[0]
    with_floor = FLOOR in names
    print("\nInstructions per unit of work (cachegrind: the difference between two sizes, per unit)\n")
    print_row(["workload", "unit", "sizes"] + names + ([f"{ours} / floor"] if with_floor else []))
    print("|---" * (len(names) + 3 + with_floor) + "|")
    for w in workloads:
        unit, _, _, (small, large) = UNITS[w]
        cells = [count_cell(counts, name, w) for name in names]
        print_row([w, unit, f"{small}, {large}"] + cells + ([floor_ratio(counts, ours, w)] if with_floor else []))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=Path, default=ROOT / "build", help="the CMake build folder")
    parser.add_argument("--runs", type=int, default=3, help="timed runs of each program (default 3)")
    parser.add_argument("--no-times", action="store_true", help="count instructions only")
    parser.add_argument("--no-counts", action="store_true", help="time only")
    parser.add_argument("--no-peers", action="store_true", help="this runtime alone")
    parser.add_argument("workloads", nargs="*", metavar="WORKLOAD", help="fib, loop, lists or trees (default: all)")
    args = parser.parse_args()
    for workload in args.workloads:
        if workload not in WORKLOADS:
            parser.error(f"unknown workload {workload!r}: choose from {', '.join(WORKLOADS)}")
    ours = args.build / "bench" / "经典负载"
    if not ours.is_file():
        parser.error(f"{ours} is missing: build the tree first")
    if not args.no_times and not shutil.which("hyperfine"):
        parser.error("hyperfine is not installed")
    counting = not args.no_counts and shutil.which("valgrind")
    if not args.no_counts and not counting:
        print("valgrind is not installed: no instruction counts", file=sys.stderr)
    hard = resource.getrlimit(resource.RLIMIT_STACK)[1]
    resource.setrlimit(resource.RLIMIT_STACK, (STACK_BYTES if hard == resource.RLIM_INFINITY else min(STACK_BYTES, hard), hard))

    out = args.build / "bench" / "peers"
    out.mkdir(parents=True, exist_ok=True)
    ourselves = Program("锦码", ours.parent, None, [], [], lambda folder, workload: [str(ours), workload])
    floor = floor_program(args.build)
    programs = [ourselves] + ([floor] if floor else []) + ([] if args.no_peers else [p for p in peers(out) if build(p)])
    names = [program.name for program in programs]
    workloads = args.workloads or list(WORKLOADS)
    peaks, medians, all_right = {}, {}, True
    if not args.no_times:
        for workload in workloads:
            present = having(programs, workload)
            right = check(present, workload, peaks)
            all_right = all_right and len(right) == len(present)
            medians[workload] = time_side_by_side(right, workload, args.runs, out) if right else {}
        print_times(programs, workloads, medians)
        print_peaks(names, workloads, peaks)
    if counting:
        counts = count_per_unit([counted_copy(ourselves, ours, out)] + programs[1:], workloads)
        all_right = all_right and None not in counts.values()
        print_counts(names, workloads, counts)
    return 0 if all_right else 1


if __name__ == "__main__":
    sys.exit(main())
