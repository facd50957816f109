# CMake generated Testfile for 
# Source directory: /work/main
# Build directory: /work/main/build-release
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/main/build-release/unit_tests[1]_include.cmake")
subdirs("tests/e2e")
subdirs("tests/e2e/github_emulator")
