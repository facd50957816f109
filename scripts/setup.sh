#!/bin/sh
# Installs what a command needs, then configures and builds everything into
# build/.
#
#   scripts/setup.sh           what the build and the sandbox need
#   scripts/setup.sh --tests   that, and what scripts/test.sh needs besides
#
# On Debian the packages come from apt when run as root (a user is told what
# is missing); --tests also adds the arm64 architecture to dpkg for the
# cross build's libraries. On macOS they come from Homebrew, and the Xcode
# command-line tools give the compiler, git and make; apt and dpkg are never
# asked there. Elsewhere the script says what it would have installed.
set -eu
cd "$(dirname "$0")/.."

for_tests=0
case "${1-}" in
  '') ;;
  --tests) for_tests=1 ;;
  *)
    echo "usage: scripts/setup.sh [--tests]" >&2
    exit 2
    ;;
esac

# Debian. The build: the compiler, CMake and Ninja, GoogleTest and ICU;
# dpkg-dev for the hardening flags. The sandbox: git, make, tar, diff and
# Python; gh and openssl for its emulated GitHub, procps for stopping it.
debian_build="g++ cmake ninja-build libgtest-dev libicu-dev dpkg-dev git make tar diffutils python3 gh openssl procps"
# The tests: clang for the sanitized build, clang 19 with libc++ and
# GoogleTest's sources for the libc++ build, man-db and lintian for the
# package's test, clang-format for the layout check, devscripts
# (checkbashisms) and dash for the scripts' check.
debian_tests="clang clang-19 libc++-19-dev libc++abi-19-dev googletest man-db lintian clang-format devscripts dash"
# The arm64 phases: the cross compiler, the emulator, and the target's own
# GoogleTest and ICU beside the host's.
debian_arm64="g++-aarch64-linux-gnu qemu-user libgtest-dev:arm64 libicu-dev:arm64"

# Homebrew. The build and the sandbox (the sandbox's GitHub is the stand-in
# there, so neither gh nor openssl is needed); the tests add what checks
# the scripts.
brew_build="cmake ninja googletest python"
brew_tests="checkbashisms dash"

# debian_missing PACKAGE...: those not installed.
debian_missing() {
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || printf '%s ' "$package"
  done
}

install_on_debian() {
  wanted=$debian_build
  if [ "$for_tests" = 1 ]; then wanted="$wanted $debian_tests"; fi
  missing=$(debian_missing $wanted)
  missing_arm64=
  if [ "$for_tests" = 1 ]; then
    missing_arm64=$(debian_missing $debian_arm64)
  fi
  if [ -z "$missing$missing_arm64" ]; then return 0; fi
  if [ "$(id -u)" != 0 ]; then
    echo "缺少软件包（请以 root 身份安装）：$missing$missing_arm64" >&2
    return 0
  fi
  echo "安装缺少的软件包：$missing$missing_arm64"
  export DEBIAN_FRONTEND=noninteractive
  if [ -n "$missing_arm64" ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "为 arm64 交叉构建加入 dpkg 架构 arm64"
    dpkg --add-architecture arm64
  fi
  # A source that cannot be reached, or that has no packages for the
  # foreign architecture, keeps its old list (or none) and stops nothing:
  # what is missing may well come from the others.
  apt-get update -qq || echo "部分软件源无法更新，沿用已有的软件包列表" >&2
  if [ -n "$missing" ]; then
    apt-get install -y -qq $missing >/dev/null
  fi
  # Only the arm64 phases of the tests need these; without them those
  # phases fail and say so, and everything else still builds.
  if [ -n "$missing_arm64" ] && ! apt-get install -y -qq $missing_arm64 >/dev/null; then
    echo "无法安装 arm64 构建所需的软件包：$missing_arm64" >&2
  fi
}

install_on_macos() {
  wanted=$brew_build
  if [ "$for_tests" = 1 ]; then wanted="$wanted $brew_tests"; fi
  for tool in c++ git make; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "缺少 $tool：请先安装 Xcode 命令行工具（xcode-select --install）" >&2
      return 1
    fi
  done
  if ! command -v brew >/dev/null 2>&1; then
    echo "找不到 Homebrew（https://brew.sh），无法安装：$wanted" >&2
    echo "装好 Homebrew 后再运行本脚本，或自行安装后运行：brew install $wanted" >&2
    return 1
  fi
  missing=
  for formula in $wanted; do
    brew list --versions "$formula" >/dev/null 2>&1 || missing="$missing $formula"
  done
  if [ -n "$missing" ]; then
    echo "用 Homebrew 安装缺少的软件包：$missing"
    brew install $missing
  fi
}

system=$(uname -s)
if [ "$system" = Darwin ]; then
  install_on_macos
elif command -v dpkg-query >/dev/null 2>&1; then
  install_on_debian
else
  echo "$system 上没有 apt 也没有 Homebrew：请自行安装构建所需的程序（Debian 的软件包名：$debian_build）" >&2
fi

cmake -S . -B build -G Ninja >/dev/null
cmake --build build
