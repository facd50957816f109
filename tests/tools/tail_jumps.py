#!/usr/bin/env python3
"""Checks, in the disassembly of optimised x86-64 programs, that every
body's entry hands control to the next body by a jump: that no entry calls
the next body, through a pointer or by name, and so leaves a native frame
under it. A build that passes may let its entries jump without a margin
test on the native stack (QELUN_TAIL_JUMPS_CHECKED).

Usage: tail_jumps.py OBJDUMP PROGRAM...
Silent when every entry jumps. Exit 1 when an entry calls a body, or when
a program has no entries at all (then the check proved nothing); each
offending entry is listed.
"""
import re
import subprocess
import sys

# The entries that end by entering the next body (调用协议.h).
ENTRY = re.compile(r"^跳转 锦码_(直接进入|柯里进入)<")
FUNCTION = re.compile(r"^[0-9a-f]+ <(.*)>:$")
CALL = re.compile(r"^\s*[0-9a-f]+:\s+call[lq]?\s+(.*)$")


def calls_a_body(operand):
    if operand.startswith("*"):
        return True
    target = re.search(r"<(.*)>", operand)
    return bool(target and ENTRY.match(target.group(1)))


def offending_entries(objdump, program):
    listing = subprocess.run([objdump, "-d", "-C", "--no-show-raw-insn", program], check=True,
                             capture_output=True, text=True).stdout
    entries, offending, current = 0, [], None
    for line in listing.splitlines():
        function = FUNCTION.match(line)
        if function:
            current = function.group(1) if ENTRY.match(function.group(1)) else None
            entries += current is not None
            continue
        call = CALL.match(line)
        if current and call and calls_a_body(call.group(1)):
            offending.append("%s: %s" % (current, line.strip()))
    return entries, offending


def main():
    objdump, *programs = sys.argv[1:]
    failed = False
    for program in programs:
        entries, offending = offending_entries(objdump, program)
        if entries == 0:
            print("%s: no body entries found, nothing checked" % program)
            failed = True
        for entry in offending:
            print("%s: an entry calls the next body instead of jumping to it: %s" % (program, entry))
        failed = failed or bool(offending)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
