#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the in-process unit
# tests and the end-to-end runs of the built tool in sandboxes. Then the
# unit tests again in two more builds, each in a directory of its own: an
# optimised Release build with g++, and clang with the address and
# undefined-behaviour sanitizers (where the evaluation order of arguments
# differs from g++'s, and a stale heap pointer is caught).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
(cd build && ctest --output-on-failure -j "$(nproc)")

# unit_tests_in DIR CMAKE-OPTION...: configures DIR, builds the unit tests
# there and runs them.
unit_tests_in() {
  local dir=$1
  shift
  echo "==> 单元测试：$dir"
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --target unit_tests
  "$dir/unit_tests" --gtest_brief=1
}

unit_tests_in build-release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++
# The sanitizers' allocator reports an impossible size itself unless told to
# return null, as the platform's allocator does.
ASAN_OPTIONS=allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
  unit_tests_in build-sanitized -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
