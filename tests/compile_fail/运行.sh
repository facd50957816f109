#!/usr/bin/env bash
# Compiles each bad body or closure of 坏帧槽.cpp and expects the compiler to
# reject it with its own diagnostic (g++'s or clang's wording, either); the
# well-formed variant must compile.
# Usage: 运行.sh <c++ compiler> <source root> [the build's compiler flags...]
set -u
cxx=$1 root=$2
shift 2
flags=("$@")
src="$root/tests/compile_fail/坏帧槽.cpp"
compile() {
  "$cxx" ${flags[@]+"${flags[@]}"} -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I"$root" -I"$root/运行时支持库/核心" "$@" "$src" 2>&1
}

if ! out=$(compile -D坏例=0); then
  printf 'the well-formed body does not compile:\n%s\n' "$out"; exit 1
fi
failed=0
# expect_rejected: each line of the standard input is a case and the
# diagnostic that must reject it.
expect_rejected() {
  local case expected out
  while IFS='|' read -r case expected; do
    if out=$(compile -D坏例="$case"); then
      echo "case $case compiled, but must be rejected"; failed=1
    elif ! grep -qE "$expected" <<<"$out"; then
      printf 'case %s was rejected without the expected diagnostic /%s/:\n%s\n' "$case" "$expected" "$out"; failed=1
    fi
  done
}
expect_rejected <<'CASES'
1|frame slots are named
2|a slot outside the body's declared slots
3|frame slots are named
4|实参名 names exactly the frame's arguments
5|锦码_续点
6|jump to case label|cannot jump from switch statement to this case label
7|jump to case label|cannot jump from switch statement to this case label
8|新闭包 makes a closure of a one-argument body
9|捕获名 names exactly the frame's captures
10|新闭包 takes exactly the captures the body's frame declares
11|a definition's or 新函数's closure captures nothing
CASES
# A scalar local may legally be jumped past uninitialised; clang's flow
# analysis (-Wuninitialized, in -Wall) still sees the resume path read it
# unset. g++ checks syntax only here, so this case is clang's.
if "$cxx" --version | grep -q clang; then
  expect_rejected <<'CASES'
12|is uninitialized when used here
CASES
fi
exit $failed
