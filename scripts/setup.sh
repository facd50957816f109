#!/usr/bin/env bash
# Installs what the build and the tests need (Debian packages, when run as
# root and something is missing), then configures and builds everything
# into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang: the sanitized build of the unit tests. clang-19, libc++ and
# GoogleTest's sources: the build with LLVM's C++ library. dpkg-dev: the
# hardening flags, and the package's test makes the package; man-db and
# lintian: it renders the manual page and checks the package.
packages=(g++ clang cmake ninja-build libgtest-dev libicu-dev git make tar diffutils python3 openssl gh
          clang-19 libc++-19-dev libc++abi-19-dev googletest dpkg-dev man-db lintian)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    echo "安装缺少的软件包：${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "缺少软件包（请以 root 身份安装）：${missing[*]}" >&2
  fi
fi

cmake -S . -B build -G Ninja >/dev/null
cmake --build build
