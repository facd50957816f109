# Debian's hardening flags, as dpkg-buildflags gives them on the build
# machine: fortified C library calls, the stack protector, format-string
# checks and read-only relocations. The build type keeps choosing the
# optimisation and debug information, and debug paths stay absolute.
#
# Debug builds go without: fortification needs optimisation, and without it
# the C library's headers warn (an error here). The sanitized build turns
# them off too, since fortified calls bypass the sanitizers' own checks.
#
# The flags are Debian's, so only a Linux build takes them unless asked: on
# macOS, where no dpkg-buildflags is, the default build goes without.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(ql_hardening_default ON)
else()
  set(ql_hardening_default OFF)
endif()
option(QL_HARDENING "Build with Debian's hardening flags from dpkg-buildflags" ${ql_hardening_default})
# Lazy binding stays, as Debian's default has it: binding every symbol at
# start-up (-z now) cost a usage run 31 % more instructions (302,248 against
# 230,019 under callgrind), most of a short run's time.
set(QL_HARDENING_FEATURES "hardening=+all,-bindnow")

# ql_debian_buildflags(VAR KIND): the hardening part of dpkg-buildflags' KIND
# (CPPFLAGS, CXXFLAGS or LDFLAGS) as a list.
function(ql_debian_buildflags var kind)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${QL_HARDENING_FEATURES}
            ${QL_DPKG_BUILDFLAGS} --get ${kind}
    RESULT_VARIABLE status OUTPUT_VARIABLE flags ERROR_VARIABLE errors
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (${status}): ${errors}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-ffile-prefix-map=.*)$")
  set(${var} ${flags} PARENT_SCOPE)
endfunction()

if(QL_HARDENING)
  find_program(QL_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT QL_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "dpkg-buildflags is missing: install the Debian package dpkg-dev, "
                        "or configure with -DQL_HARDENING=OFF")
  endif()
  ql_debian_buildflags(QL_HARDENING_CPPFLAGS CPPFLAGS)
  ql_debian_buildflags(QL_HARDENING_CXXFLAGS CXXFLAGS)
  ql_debian_buildflags(QL_HARDENING_LDFLAGS LDFLAGS)
  message(STATUS "Hardening flags: ${QL_HARDENING_CPPFLAGS} ${QL_HARDENING_CXXFLAGS} ${QL_HARDENING_LDFLAGS}")
  set(optimised "$<NOT:$<CONFIG:Debug>>")
  target_compile_options(qelun_program PUBLIC
    "$<${optimised}:${QL_HARDENING_CPPFLAGS};${QL_HARDENING_CXXFLAGS}>")
  target_link_options(qelun_program INTERFACE "$<${optimised}:${QL_HARDENING_LDFLAGS}>")
endif()
