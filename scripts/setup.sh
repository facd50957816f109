#!/usr/bin/env bash
# Installs what the build and the tests need (Debian packages, when run as
# root and something is missing), then configures and builds everything
# into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang: the sanitized build of the unit tests. clang-19, libc++ and
# GoogleTest's sources: the build with LLVM's C++ library. dpkg-dev: the
# hardening flags, and the package's test makes the package; man-db and
# lintian: it renders the manual page and checks the package. procps: the
# end-to-end tests look for processes left running with ps. clang-format:
# the check that the sources keep their layout.
packages=(g++ clang cmake ninja-build libgtest-dev libicu-dev git make tar diffutils python3 openssl gh
          clang-19 libc++-19-dev libc++abi-19-dev googletest dpkg-dev man-db lintian procps
          clang-format)
# The arm64 build of the tests: the cross compiler, the emulator it runs
# under, and the target's own GoogleTest and ICU beside the host's.
arm64_packages=(g++-aarch64-linux-gnu qemu-user libgtest-dev:arm64 libicu-dev:arm64)

# missing_of PACKAGE...: those not installed.
missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_arm64 < <(missing_of "${arm64_packages[@]}")
if [ $((${#missing[@]} + ${#missing_arm64[@]})) -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    echo "安装缺少的软件包：${missing[*]} ${missing_arm64[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if [ ${#missing_arm64[@]} -gt 0 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
      dpkg --add-architecture arm64
    fi
    # A source that cannot be reached, or that has no packages for the
    # foreign architecture, keeps its old list (or none) and stops nothing:
    # what is missing may well come from the others.
    apt-get update -qq || echo "部分软件源无法更新，沿用已有的软件包列表" >&2
    if [ ${#missing[@]} -gt 0 ]; then
      apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
    # Only the arm64 phases of the tests need these; without them those
    # phases fail and say so, and everything else still builds.
    if [ ${#missing_arm64[@]} -gt 0 ] && ! apt-get install -y -qq "${missing_arm64[@]}" >/dev/null; then
      echo "无法安装 arm64 构建所需的软件包：${missing_arm64[*]}" >&2
    fi
  else
    echo "缺少软件包（请以 root 身份安装）：${missing[*]} ${missing_arm64[*]}" >&2
  fi
fi

cmake -S . -B build -G Ninja >/dev/null
cmake --build build
