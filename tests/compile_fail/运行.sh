#!/usr/bin/env bash
# Compiles each bad body or closure of 坏帧槽.cpp and expects the compiler to
# reject it with its own diagnostic (g++'s or clang's wording, either); the
# well-formed variant must compile. Each case is compiled twice: syntax only,
# and into code at -O0, where g++ runs the flow analysis behind its
# -Wmaybe-uninitialized, which syntax alone does not.
# Usage: 运行.sh <c++ compiler> <source root> [the build's compiler flags...]
set -u
cxx=$1 root=$2
shift 2
flags=("$@")
src="$root/tests/compile_fail/坏帧槽.cpp"
# compile <mode> <flags...>: mode is syntax or code.
compile() {
  local mode=$1
  shift
  local how=(-fsyntax-only)
  [ "$mode" = code ] && how=(-O0 -c -o /dev/null)
  "$cxx" ${flags[@]+"${flags[@]}"} -std=c++20 "${how[@]}" -Wall -Wextra -Werror -I"$root" -I"$root/运行时支持库/核心" "$@" "$src" 2>&1
}

for mode in syntax code; do
  if ! out=$(compile $mode -D坏例=0); then
    printf 'the well-formed body does not compile (%s):\n%s\n' "$mode" "$out"; exit 1
  fi
done
failed=0
# expect_rejected <modes>: each line of the standard input is a case and the
# diagnostic that must reject it in each of the modes.
expect_rejected() {
  local modes=$1 case expected out mode
  while IFS='|' read -r case expected; do
    for mode in $modes; do
      if out=$(compile $mode -D坏例="$case"); then
        echo "case $case compiled ($mode), but must be rejected"; failed=1
      elif ! grep -qE "$expected" <<<"$out"; then
        printf 'case %s was rejected (%s) without the expected diagnostic /%s/:\n%s\n' "$case" "$mode" "$expected" "$out"
        failed=1
      fi
    done
  done
}
expect_rejected "syntax code" <<'CASES'
1|frame slots are named
2|a slot outside the body's declared slots
3|frame slots are named
4|unable to deduce|couldn't infer template argument|no matching function
5|锦码_续点
6|jump to case label|cannot jump from switch statement to this case label
7|jump to case label|cannot jump from switch statement to this case label
8|新闭包 makes a closure of a one-argument body
9|no match for .operator\[\]|does not provide a subscript operator
10|新闭包 takes exactly the captures the body's frame declares
11|a definition's or 新函数's closure captures nothing
13|no match for .operator\[\]|does not provide a subscript operator
14|锦码_新闭包.* not declared|undeclared identifier '锦码_新闭包'
15|is private|private member
16|supplies exactly the body's arguments
17|forwards to a service that returns
18|is private|private constructor
CASES
# A scalar local may legally be jumped past uninitialised; the compilers'
# flow analysis still sees the resume path read it unset: clang's
# -Wuninitialized in both modes, g++'s -Wmaybe-uninitialized only once it
# makes code.
if "$cxx" --version | grep -q clang; then
  expect_rejected "syntax code" <<'CASES'
12|is uninitialized when used here
CASES
else
  expect_rejected "code" <<'CASES'
12|may be used uninitialized
CASES
fi
exit $failed
