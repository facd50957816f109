# Cross-building for Linux arm64 on a Debian machine: the cross compiler
# from g++-aarch64-linux-gnu, the libraries of the multiarch packages
# (libgtest-dev:arm64, libicu-dev:arm64) in /usr/lib/aarch64-linux-gnu
# beside the host's own, and the programs run under user-mode emulation.
#   cmake -S . -B build-arm64 -G Ninja --toolchain cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
