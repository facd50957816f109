#!/usr/bin/env bash
# Builds the fuzz harnesses (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each on its seed corpus for a bounded
# time: 20 seconds each unless a number of seconds is given.
#
#   tests/fuzz/运行.sh          # the short run the CI makes
#   tests/fuzz/运行.sh 3600     # a longer run: an hour per harness
#
# New inputs go to a scratch corpus, so the seeds in the tree stay as they
# are. A failing input is saved as build/fuzz/<harness>-crash-…; run the
# harness on that file alone to reproduce it: build/fuzz/<harness> <file>.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-20}
build=${QELUN_FUZZ_BUILD:-$root/build/fuzz}

# clang with its libFuzzer runtime, from Debian when run as root.
if ! command -v clang++ >/dev/null || ! clang++ -print-file-name=libclang_rt.fuzzer-$(uname -m).a | grep -q /; then
  if [ "$(id -u)" != 0 ]; then
    echo "需要 clang 与 libFuzzer（请以 root 身份安装 clang libclang-rt-14-dev）" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev >/dev/null
fi

cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j4

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
failed=()
for seeds in "$root"/tests/fuzz/种子/*/; do
  name=$(basename "$seeds")
  mkdir -p "$corpus/$name"
  log="$build/$name.log"
  status=0
  "$build/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/$name-" "$corpus/$name" "$seeds" >"$log" 2>&1 || status=$?
  echo "== $name: $(grep -E '^stat::number_of_executed_units' "$log" | grep -oE '[0-9]+$' || echo '?') inputs in ${seconds} s, status $status"
  if [ "$status" -ne 0 ]; then
    tail -40 "$log"
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found failures in: ${failed[*]} (logs in $build)"
  exit 1
fi
