#!/usr/bin/env python3
"""Times the four workloads of bench/经典负载.cpp beside the same four in C,
OCaml, Gambit Scheme (without and with declarations), CHICKEN Scheme and Lua.

Builds every peer whose compiler is installed (Debian: gcc, ocaml-nox, gambc,
chicken-bin, lua5.4), checks that every program prints the expected answer,
runs them side by side under hyperfine and prints the ratios of this runtime's
median time to each peer's, with every program's peak memory (read by GNU
time, Debian package time; "n/a" without it).

    bench/peers/run.py [--build DIR] [--runs N] [WORKLOAD ...]

DIR is the CMake build folder holding bench/经典负载 (default: build/ at the
root of the tree); the peers are built into DIR/bench/peers/. A program that
prints a wrong answer or fails is left out of that workload's timing, and the
exit status is 1; bad usage, a missing build or a missing hyperfine give 2.
"""

import argparse
import json
import resource
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent

ANSWERS = {
    "fib": "2178309",
    "loop": "19999999900000000",
    "lists": "500000500000",
    "trees": "21102551",
}

# OCaml's List.map recurses once per element on the native stack.
STACK_BYTES = 1 << 30

GAMBIT_DECLARATIONS = "(declare (standard-bindings) (extended-bindings) (block) (fixnum) (not safe))"


def peer_builds():
    """(name, folder, tool, source, build command, run command) for every
    peer. A build runs in a folder of its own holding a copy of the source:
    gsc and csc write (and gsc deletes) a C file named after the source."""
    gambit = ["gsc", "-exe", "-o", "workloads", "workloads.scm"]
    gambit_declared = gambit[:2] + ["-prelude", GAMBIT_DECLARATIONS] + gambit[2:]
    program = lambda folder: [str(folder / "workloads")]
    return [
        ("C -O2", "c", "cc", "workloads.c", ["cc", "-O2", "-o", "workloads", "workloads.c"], program),
        ("OCaml", "ocaml", "ocamlopt", "workloads.ml", ["ocamlopt", "-o", "workloads", "workloads.ml"], program),
        ("Gambit", "gambit", "gsc", "workloads.scm", gambit, program),
        ("Gambit decl.", "gambit-decl", "gsc", "workloads.scm", gambit_declared, program),
        ("CHICKEN -O3", "chicken", "csc", "workloads.scm", ["csc", "-O3", "-o", "workloads", "workloads.scm"],
         program),
        ("Lua 5.4", "lua", "lua5.4", "workloads.lua", None, lambda folder: ["lua5.4", str(folder / "workloads.lua")]),
    ]


def build_peers(out):
    """The peers that could be built, as (name, run command)."""
    peers = []
    for name, folder_name, tool, source, build, run in peer_builds():
        if not shutil.which(tool):
            print(f"{name}: {tool} is not installed; left out", file=sys.stderr)
            continue
        folder = out / folder_name
        folder.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(HERE / source, folder / source)
        if build:
            done = subprocess.run(build, cwd=folder, capture_output=True, text=True)
            if done.returncode != 0:
                print(f"{name}: the build failed; left out\n{done.stdout}{done.stderr}", file=sys.stderr)
                continue
        peers.append((name, run(folder)))
    return peers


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
    for name, run in programs:
        status, text, peaks[name, workload] = run_once(run + [workload])
        if status == 0 and text == ANSWERS[workload]:
            right.append((name, run))
        else:
            print(f"{name} {workload}: status {status}, printed {text!r}, expected {ANSWERS[workload]}",
                  file=sys.stderr)
    return right


def shell_word(word):
    return "'" + word.replace("'", "'\\''") + "'"


def time_side_by_side(programs, workload, runs, out):
    """Median seconds by program name, from one hyperfine run."""
    report = out / f"{workload}.json"
    command = ["hyperfine", "--shell=none", "--style=basic", "--runs", str(runs), "--export-json", str(report)]
    for name, run in programs:
        command += ["--command-name", name, " ".join(shell_word(w) for w in run + [workload])]
    subprocess.run(command, check=True, stdout=sys.stderr)
    results = json.loads(report.read_text())["results"]
    return {result["command"]: result["median"] for result in results}


def ratio(medians, ours, peer):
    if ours not in medians or peer not in medians:
        return "failed"
    return f"{medians[ours] / medians[peer]:.2f}"


def mebibytes(peak):
    return "n/a" if peak is None else f"{peak:.0f}"


def print_tables(programs, workloads, medians, peaks):
    ours, peers = programs[0][0], [name for name, _ in programs[1:]]
    print(f"\nMedian time of {ours} / median time of the peer (above 1: {ours} is slower)\n")
    print("| workload | " + " | ".join([f"{ours} s"] + [f"vs {p}" for p in peers]) + " |")
    print("|---" * (len(peers) + 2) + "|")
    for w in workloads:
        own = f"{medians[w][ours]:.3f}" if ours in medians[w] else "failed"
        print(f"| {w} | " + " | ".join([own] + [ratio(medians[w], ours, p) for p in peers]) + " |")
    print("\nPeak resident memory, MiB (from GNU time, package time)\n")
    print("| workload | " + " | ".join([ours] + peers) + " |")
    print("|---" * (len(peers) + 2) + "|")
    for w in workloads:
        print(f"| {w} | " + " | ".join(mebibytes(peaks[name, w]) for name, _ in programs) + " |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=Path, default=ROOT / "build", help="the CMake build folder")
    parser.add_argument("--runs", type=int, default=3, help="timed runs of each program (default 3)")
    parser.add_argument("workloads", nargs="*", metavar="WORKLOAD", help="fib, loop, lists or trees (default: all)")
    args = parser.parse_args()
    for workload in args.workloads:
        if workload not in ANSWERS:
            parser.error(f"unknown workload {workload!r}: choose from {', '.join(ANSWERS)}")
    ours = args.build / "bench" / "经典负载"
    if not ours.is_file():
        parser.error(f"{ours} is missing: build the tree first")
    if not shutil.which("hyperfine"):
        parser.error("hyperfine is not installed")
    hard = resource.getrlimit(resource.RLIMIT_STACK)[1]
    resource.setrlimit(resource.RLIMIT_STACK, (STACK_BYTES if hard == resource.RLIM_INFINITY else min(STACK_BYTES, hard), hard))

    out = args.build / "bench" / "peers"
    programs = [("锦码", [str(ours)])] + build_peers(out)
    workloads = args.workloads or list(ANSWERS)
    peaks, medians, all_right = {}, {}, True
    for workload in workloads:
        right = check(programs, workload, peaks)
        all_right = all_right and len(right) == len(programs)
        medians[workload] = time_side_by_side(right, workload, args.runs, out) if right else {}
    print_tables(programs, workloads, medians, peaks)
    return 0 if all_right else 1


if __name__ == "__main__":
    sys.exit(main())
