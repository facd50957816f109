#!/bin/sh
# Builds the fuzz harnesses (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each on its seed corpus for a bounded
# time: 20 seconds each unless a number of seconds is given.
#
#   tests/fuzz/运行.sh          # the short run the CI makes
#   tests/fuzz/运行.sh 3600     # a longer run: an hour per harness
#
# The compiler is clang++, or the one QELUN_FUZZ_CXX names (on macOS, whose
# clang has no libFuzzer, Homebrew's: QELUN_FUZZ_CXX=$(brew --prefix
# llvm)/bin/clang++). Without a libFuzzer the script installs Debian's clang
# and fuzzer runtime when run as root on Debian, and otherwise says what is
# missing: on Debian it then fails, elsewhere it skips the fuzzing.
#
# New inputs go to a scratch corpus, so the seeds in the tree stay as they
# are. A failing input is saved as build/fuzz/<harness>-crash-…; run the
# harness on that file alone to reproduce it: build/fuzz/<harness> <file>.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-20}
build=${QELUN_FUZZ_BUILD:-$root/build/fuzz}
cxx=${QELUN_FUZZ_CXX:-clang++}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Whether $cxx links a fuzz target.
links_fuzzers() {
  printf '%s\n' 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    >"$scratch/probe.cpp"
  "$cxx" -fsanitize=fuzzer "$scratch/probe.cpp" -o "$scratch/probe" >/dev/null 2>&1
}

if ! links_fuzzers; then
  if [ "$(uname -s)" != Linux ] || ! command -v dpkg-query >/dev/null 2>&1; then
    echo "跳过模糊测试：$cxx 无法链接 libFuzzer（Apple 的 clang 不带它；可用 Homebrew 的 llvm：QELUN_FUZZ_CXX=\$(brew --prefix llvm)/bin/clang++）"
    exit 0
  fi
  if [ "$(id -u)" != 0 ]; then
    echo "需要 clang 与 libFuzzer（请以 root 身份安装 clang libclang-rt-14-dev）" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev >/dev/null
fi

cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$build" -j4

failed=
for seeds in "$root"/tests/fuzz/种子/*/; do
  name=$(basename "$seeds")
  mkdir -p "$scratch/$name"
  log="$build/$name.log"
  status=0
  "$build/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/$name-" "$scratch/$name" "$seeds" >"$log" 2>&1 || status=$?
  inputs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\)$/\1/p' "$log")
  echo "== $name: ${inputs:-?} inputs in ${seconds} s, status $status"
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    failed="$failed $name"
  fi
done
if [ -n "$failed" ]; then
  echo "fuzzing found failures in:$failed (logs in $build)"
  exit 1
fi
