# CMake generated Testfile for 
# Source directory: /work/main/tests/e2e/github_emulator
# Build directory: /work/main/build-release/tests/e2e/github_emulator
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[github_emulator]=] "/root/.pyenv/shims/python3" "-m" "unittest" "-v" "github_emulator.test_emulator")
set_tests_properties([=[github_emulator]=] PROPERTIES  ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1" TIMEOUT "600" WORKING_DIRECTORY "/work/main/tests/e2e/github_emulator/.." _BACKTRACE_TRIPLES "/work/main/tests/e2e/github_emulator/CMakeLists.txt;11;add_test;/work/main/tests/e2e/github_emulator/CMakeLists.txt;0;")
add_test([=[e2e_real_gh]=] "/root/.pyenv/shims/python3" "-m" "unittest" "-v" "test_real_gh")
set_tests_properties([=[e2e_real_gh]=] PROPERTIES  ENVIRONMENT "QL_TOOL=/work/main/build-release/ql发布连续自举包;PYTHONDONTWRITEBYTECODE=1" RESOURCE_LOCK "qelun_tool_workspaces" TIMEOUT "1800" WORKING_DIRECTORY "/work/main/tests/e2e/github_emulator/.." _BACKTRACE_TRIPLES "/work/main/tests/e2e/github_emulator/CMakeLists.txt;18;add_test;/work/main/tests/e2e/github_emulator/CMakeLists.txt;0;")
