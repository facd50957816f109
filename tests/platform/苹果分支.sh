#!/usr/bin/env bash
# Compiles, syntax only, every runtime file that chooses by platform as if
# for macOS (the Apple macros defined, Apple's declarations that Linux lacks
# from 苹果系统声明.h), so that its macOS branches cannot rot unseen on
# Linux. First it checks that the choices made are macOS's.
# Usage: 苹果分支.sh <c++ compiler> <source root> [the build's compiler flags...]
set -u
cxx=$1 root=$2
shift 2
compile() {
  "$cxx" "$@" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -D__APPLE__ -D__MACH__ \
    -include "$root/tests/platform/苹果系统声明.h" -I"$root" -I"$root/运行时支持库/核心" 2>&1
}

failed=0
choices='#include "运行时支持库/核心/平台.h"
static_assert(锦码_系统为MacOS && !锦码_系统为Linux, "the system is macOS");
static_assert(!锦码_Linux快速路径, "no Linux fast path is taken");
static_assert(锦码_套接字写入无断管信号, "SO_NOSIGPIPE keeps sockets from raising SIGPIPE");'
out=$(compile "$@" -x c++ - <<<"$choices") || { printf 'the platform choices are not macOS'"'"'s:\n%s\n' "$out"; failed=1; }

cd "$root"
found=0
while IFS= read -r f; do
  found=1
  out=$(compile "$@" "$f") || { printf '%s does not compile for macOS:\n%s\n' "$f" "$out"; failed=1; }
done < <(grep -rlE '#include "(运行时支持库/核心/)?平台\.h"' --include='*.cpp' 运行时支持库 标准库 发布连续自举包 程序 | sort)
[ $found = 1 ] || { echo "no source file includes 平台.h"; failed=1; }
exit $failed
