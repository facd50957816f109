#!/bin/sh
# Builds everything and runs the whole test suite: the in-process unit
# tests and the end-to-end runs of the built tool in sandboxes. Then the
# unit tests again in six more builds, each in a directory of its own: an
# optimised Release build with g++; an unoptimised one (-O0, where every
# transfer between bodies goes through the dispatch loop alone); clang with
# the address and undefined-behaviour sanitizers (where the evaluation order
# of arguments differs from g++'s, and a stale heap pointer is caught); g++
# with Linux's fast paths off, so the runtime takes the POSIX fallbacks other
# systems build; and clang 19 with libc++, which also compiles the bodies
# that must not compile and the runtime's macOS branches; and the collector's
# stress build, which also runs the tool's end-to-end runs with the stand-in
# gh and the emulated GitHub. Last, a build for Linux arm64 runs the tool's
# usage run and the unit tests under user-mode emulation, at the host's page
# size and at Apple silicon's 16 KiB.
#
# Every phase runs even when an earlier one failed, so one flaky test does not
# hide how the other builds fare; the end lists each phase with its result and
# time, and the exit status is non-zero when any phase failed. A phase that
# cannot run on this system (on macOS: the libc++ build with Debian's paths,
# the POSIX fallbacks, which every build there takes, and the arm64 phases)
# says why and counts as skipped.
#
#   scripts/test.sh              every phase
#   scripts/test.sh NAME...      only the phases of those names
set -eu
cd "$(dirname "$0")/.."

system=$(uname -s)
notes=$(mktemp -d)
trap 'rm -rf "$notes"' EXIT
# An interrupt stops the whole run, not just the phase it lands in.
trap 'echo; exit 130' INT
if [ $# -gt 0 ]; then printf '%s\n' "$@"; fi >"$notes/wanted"
: >"$notes/ran"
: >"$notes/results"
any_phase_failed=0

# phase NAME COMMAND...: runs COMMAND as one phase, stopping it at its first
# failing command, and records how it went.
phase() {
  name=$1
  shift
  if [ -s "$notes/wanted" ] && ! grep -Fxq -- "$name" "$notes/wanted"; then return 0; fi
  printf '%s\n' "$name" >>"$notes/ran"
  echo "==> $name"
  rm -f "$notes/skipped"
  start=$(date +%s)
  # errexit must hold inside the phase, so the subshell is not run as the
  # condition of an `if`, where the shell would ignore it.
  set +e
  (set -e; "$@")
  status=$?
  set -e
  if [ -s "$notes/skipped" ]; then
    line="跳过  $name（$(cat "$notes/skipped")）"
  elif [ "$status" = 0 ]; then
    line="通过  $name"
  else
    line="失败  $name（退出状态 $status）"
    any_phase_failed=1
  fi
  printf '%6d 秒  %s\n' "$(($(date +%s) - start))" "$line" >>"$notes/results"
}

# skip REASON: ends the phase as skipped, saying why.
skip() {
  echo "跳过：$1"
  printf '%s' "$1" >"$notes/skipped"
}

# The machine's cores (nproc is GNU's alone; getconf is POSIX).
cores() { nproc 2>/dev/null || getconf _NPROCESSORS_ONLN; }

# CTEST_PARALLEL_LEVEL caps the tests run at once (every core by default).
build_and_run_all_tests() {
  ./scripts/setup.sh --tests
  (cd build && ctest --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(cores)}")
}

# unit_tests_in DIR CMAKE-OPTION...: configures DIR, builds the unit tests
# there and runs them.
unit_tests_in() {
  dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --target unit_tests
  "$dir/unit_tests" --gtest_brief=1
}

# Linux's fast paths off: the POSIX fallbacks other systems build.
posix_fallback_tests() {
  if [ "$system" != Linux ]; then
    skip "$system 没有 Linux 的快速路径，build/ 本就走 POSIX 后备实现"
    return 0
  fi
  unit_tests_in build-posix-fallbacks -DQELUN_LINUX_FAST_PATHS=OFF
}

# clang 19 with LLVM's C++ library, the nearest to Apple's toolchain: the
# unit tests, the bodies that must not compile and the macOS branches, with a
# GoogleTest built from its sources against the same library (Debian's
# clang-19 and /usr/src/googletest).
libcxx_tests() {
  if [ "$system" = Darwin ]; then
    skip "用 Debian 的 clang-19 与 /usr/src/googletest；macOS 上 build/ 本就是 Apple clang 与 libc++ 的构建"
    return 0
  fi
  unit_tests_in build-libcxx -DCMAKE_CXX_COMPILER=clang++-19 -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
    -DQELUN_GTEST_SOURCE_DIR=/usr/src/googletest
  (cd build-libcxx && ctest --output-on-failure -R '^(compile_fail_bodies|macos_branches_compile)$')
}

# The sanitizers' allocator reports an impossible size itself unless told to
# return null, as the platform's allocator does. Fortified C library calls
# would bypass the sanitizers' checks of the same calls.
sanitized_unit_tests() {
  ASAN_OPTIONS=allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    unit_tests_in build-sanitized -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DQL_HARDENING=OFF \
    "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
}

# The collector's stress build: a collection at every call, each block it
# leaves made inaccessible and the heap verified after every collection,
# under the unit tests proper (named Suite.Test; the checks of the tree ran
# in the first phase) and the release tool's runs with the stand-in gh and
# with gh against the emulated GitHub.
gc_stress_tests() {
  cmake -S . -B build-gc-stress -G Ninja -DQELUN_GC_STRESS=ON >/dev/null
  cmake --build build-gc-stress --target unit_tests qelun_release_tool
  (cd build-gc-stress && ctest --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(cores)}" -R '\.|^e2e_(publish|real_gh)$')
}

# The arm64 phases need Debian's cross toolchain and qemu's user-mode
# emulator; on a Mac the native phases are the arm64 runs.
arm64_is_emulated_here() {
  if [ "$system" = Darwin ]; then
    skip "arm64 交叉构建与 qemu-aarch64 模拟运行只在 Linux 上进行；macOS arm64 上前面的本机阶段即 arm64 运行"
    return 1
  fi
}

# Linux arm64: cross-built with Debian's aarch64 toolchain and the target's
# multiarch GoogleTest and ICU (cmake/aarch64-linux-gnu.cmake), run under
# qemu-aarch64.
arm64_build() {
  arm64_is_emulated_here || return 0
  cmake -S . -B build-arm64 -G Ninja --toolchain cmake/aarch64-linux-gnu.cmake >/dev/null
  cmake --build build-arm64 --target unit_tests qelun_release_tool page_size_probe
}

# arm64_tests [PAGE-SIZE]: under the emulator with that page size (the
# host's when none is given), checks that programs see it, then runs the
# tool with a bad command line (the native build's usage and status 2) and
# the unit tests. The target's libraries are the multiarch packages' under
# / (the cross toolchain's own C library, in /usr/aarch64-linux-gnu, hangs
# in every forked child under qemu 7.2).
arm64_tests() {
  arm64_is_emulated_here || return 0
  export QEMU_LD_PREFIX=/
  page_size=${1:-$(getconf PAGESIZE)}
  status=0
  if [ $# -gt 0 ]; then export QEMU_PAGESIZE="$1"; fi
  seen=$(qemu-aarch64 build-arm64/页大小)
  if [ "$seen" != "$page_size" ]; then
    echo "模拟环境中程序所见的页大小为 $seen，而非 $page_size" >&2
    return 1
  fi
  # The usage, byte for byte the native build's, and status 2.
  cmake --build build --target qelun_release_tool >/dev/null
  build/ql发布连续自举包 --无此选项 >build-arm64/用法-本机.txt 2>&1 || true
  qemu-aarch64 build-arm64/ql发布连续自举包 --无此选项 >build-arm64/用法.txt 2>&1 || status=$?
  if [ "$status" != 2 ] || [ ! -s build-arm64/用法.txt ] || ! cmp -s build-arm64/用法-本机.txt build-arm64/用法.txt; then
    echo "命令行有误时工具应打印本机构建的用法并以状态 2 结束，实为状态 $status：" >&2
    cat build-arm64/用法.txt >&2
    return 1
  fi
  # Death tests in the threadsafe style start the test binary afresh by its
  # argv[0], which a kernel without a binfmt_misc entry for arm64 (in a
  # container, say) cannot run: argv[0] names a script beside the binary
  # that runs it under the emulator again.
  printf '%s\n' '#!/bin/sh' 'exec qemu-aarch64 -0 "$0" "${0%.qemu}" "$@"' >build-arm64/unit_tests.qemu
  chmod +x build-arm64/unit_tests.qemu
  "$PWD/build-arm64/unit_tests.qemu" --gtest_brief=1
}

phase "构建并运行全部测试：build" build_and_run_all_tests
phase "单元测试：build-release" unit_tests_in build-release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++
phase "单元测试：build-O0" unit_tests_in build-O0 -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++
phase "单元测试：build-sanitized" sanitized_unit_tests
# Every POSIX fallback of a Linux fast path, as other systems build them.
phase "单元测试：build-posix-fallbacks" posix_fallback_tests
phase "单元测试与编译检查：build-libcxx" libcxx_tests
phase "回收压力下的单元测试与端到端测试：build-gc-stress" gc_stress_tests
phase "交叉构建：build-arm64" arm64_build
# Not at 64 KiB, which the emulator (qemu 7.2) gets wrong on a 4 KiB host: of
# the page that holds the end of a mapped file it marks only up to the next
# 4 KiB as mapped, where a 64 KiB kernel maps it whole. The C library's .bss
# lies in that page, so a system call or an SVE load given ctime's or
# ptsname's buffer there fails (EFAULT, SIGSEGV) while plain loads work.
phase "arm64 模拟运行：主机页大小" arm64_tests
phase "arm64 模拟运行：16 KiB 页" arm64_tests 16384

for name in "$@"; do
  if ! grep -Fxq -- "$name" "$notes/ran"; then
    echo "没有名为“$name”的阶段" >&2
    any_phase_failed=1
  fi
done
echo "==> 各阶段结果"
cat "$notes/results"
exit "$any_phase_failed"
