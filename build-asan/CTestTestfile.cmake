# CMake generated Testfile for 
# Source directory: /work/wt/capture
# Build directory: /work/wt/capture/build-asan
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/capture/build-asan/unit_tests[1]_include.cmake")
subdirs("tests/e2e")
subdirs("tests/e2e/github_emulator")
