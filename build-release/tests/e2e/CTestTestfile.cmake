# CMake generated Testfile for 
# Source directory: /work/main/tests/e2e
# Build directory: /work/main/build-release/tests/e2e
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[e2e_publish]=] "python3" "-m" "unittest" "-v" "test_publish")
set_tests_properties([=[e2e_publish]=] PROPERTIES  ENVIRONMENT "QL_TOOL=/work/main/build-release/ql发布连续自举包;PYTHONDONTWRITEBYTECODE=1" RESOURCE_LOCK "qelun_tool_workspaces" WORKING_DIRECTORY "/work/main/tests/e2e" _BACKTRACE_TRIPLES "/work/main/tests/e2e/CMakeLists.txt;10;add_test;/work/main/tests/e2e/CMakeLists.txt;0;")
add_test([=[e2e_sandbox]=] "python3" "-m" "unittest" "-v" "test_sandbox")
set_tests_properties([=[e2e_sandbox]=] PROPERTIES  ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1" RESOURCE_LOCK "qelun_tool_workspaces" WORKING_DIRECTORY "/work/main/tests/e2e" _BACKTRACE_TRIPLES "/work/main/tests/e2e/CMakeLists.txt;21;add_test;/work/main/tests/e2e/CMakeLists.txt;0;")
