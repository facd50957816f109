#!/usr/bin/env python3
"""Each floor of the program includes only its own files and those below it;
above the core nothing reaches one of the core's internal headers (each
`…内部.h`: the dispatch loop and the raw closure maker, the collector's
state), not even through another header; code above the core includes of
the core only the umbrella 锦码.h and the service headers named below; and
inside the core no file includes the umbrella, which includes them.

From the bottom: the runtime core, the runtime services, the library modules,
the release tool's module, the program. An include is resolved as the build
resolves it (beside the including file, from the source root, from the core's
folder) and followed to what it includes in turn; one that reaches a higher
floor, or no file at all, is reported.
"""
import pathlib
import re
import sys

FLOORS = ["运行时支持库/核心", "运行时支持库/服务", "标准库", "发布连续自举包", "程序"]
UMBRELLA = "锦码.h"
# The core's headers that code above it may include besides the umbrella:
# the platform's choices, the exception services behind 标准库/语言核心, and
# the start-up state the process services read.
SERVICE_HEADERS = {"平台.h", "异常.h", "启动.h"}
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


def includes(root, source, cache={}):
    """What source includes directly: each name as written, and the file it resolves to (None if none)."""
    if source not in cache:
        names = INCLUDE.findall(source.read_text(encoding="utf-8"))
        cache[source] = [(name, resolve(root, source, name)) for name in names]
    return cache[source]


def internal_reached(root, source):
    """The chain of includes to the first internal header of the core that source reaches, or None."""
    seen, todo = {source}, [(source, [])]
    while todo:
        current, chain = todo.pop()
        for name, target in includes(root, current):
            if target is None or target in seen:
                continue
            seen.add(target)
            path = chain + [name]
            if floor_of(root, target) == 0 and target.name.endswith("内部.h"):
                return path
            todo.append((target, path))
    return None


def faults(root):
    core = (root / FLOORS[0]).resolve()
    for floor in FLOORS:
        for source in sorted((root / floor).rglob("*")):
            if source.suffix not in (".cpp", ".h"):
                continue
            source = source.resolve()
            level = floor_of(root, source)
            where = source.relative_to(root)
            for name, target in includes(root, source):
                if target is None:
                    yield f"{where}: \"{name}\" is no file of the tree"
                    continue
                target_level = floor_of(root, target)
                if target_level is not None and target_level > level:
                    yield f"{where}: \"{name}\" belongs to {FLOORS[target_level]}, above {FLOORS[level]}"
                elif level == 0 and target.name == UMBRELLA and target.parent == core:
                    yield f"{where}: \"{name}\" is the umbrella over the core; include the headers used"
                elif level > 0 and target_level == 0 and target.name not in SERVICE_HEADERS | {UMBRELLA}:
                    yield f"{where}: \"{name}\" is none of the core's headers for the floors above; include 锦码.h"
            if level > 0 and (chain := internal_reached(root, source)):
                yield f"{where}: reaches {' -> '.join(chain)}, internal to {FLOORS[0]}"


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    found = list(faults(root))
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
