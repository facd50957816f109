#!/usr/bin/env python3
"""Each floor of the program includes only its own files and those below it,
and above the core none includes one of the core's internal headers (the
call protocol, currying, the collector's state: each `…内部.h`), which sit
behind the API headers that 锦码.h gathers.

From the bottom: the runtime core, the runtime services, the library modules,
the release tool's module, the program. An include is resolved as the build
resolves it (beside the including file, from the source root, from the core's
folder); one that reaches a higher floor, or no file at all, is reported.
"""
import pathlib
import re
import sys

FLOORS = ["运行时支持库/核心", "运行时支持库/服务", "标准库", "发布连续自举包", "程序"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def floor_of(root, path):
    relative = path.relative_to(root).as_posix()
    for level, floor in enumerate(FLOORS):
        if relative.startswith(floor + "/"):
            return level
    return None


def resolve(root, source, name):
    for base in (source.parent, root, root / FLOORS[0]):
        candidate = (base / name).resolve()
        if candidate.is_file():
            return candidate
    return None


def faults(root):
    for floor in FLOORS:
        for source in sorted((root / floor).rglob("*")):
            if source.suffix not in (".cpp", ".h"):
                continue
            level = floor_of(root, source)
            for name in INCLUDE.findall(source.read_text(encoding="utf-8")):
                target = resolve(root, source, name)
                where = source.relative_to(root)
                if target is None:
                    yield f"{where}: \"{name}\" is no file of the tree"
                elif (target_level := floor_of(root, target)) is not None and target_level > level:
                    yield f"{where}: \"{name}\" belongs to {FLOORS[target_level]}, above {FLOORS[level]}"
                elif level > 0 and target_level == 0 and target.name.endswith("内部.h"):
                    yield f"{where}: \"{name}\" is internal to {FLOORS[0]}; include 锦码.h"


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    found = list(faults(root))
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
