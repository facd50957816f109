# Read by cpack once per generator, after the build and before the package is
# made. For the Debian package it runs dpkg-shlibdeps on the built tool and
# puts the libraries it needs in front of the commands it runs.
#
# CPack's own CPACK_DEBIAN_PACKAGE_SHLIBDEPS cannot be used: it picks the
# binaries out of `file` output taken with LC_ALL=C, which writes the tool's
# non-ASCII name as octal escapes, and then finds no such file.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(QL_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT QL_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps is missing: install the Debian package dpkg-dev")
  endif()
  # dpkg-shlibdeps insists on a debian/control file in its working folder.
  set(work "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps")
  file(MAKE_DIRECTORY "${work}/debian")
  file(WRITE "${work}/debian/control" "")
  execute_process(COMMAND ${QL_DPKG_SHLIBDEPS} -O "${CPACK_QL_TOOL_FILE}"
    WORKING_DIRECTORY "${work}"
    RESULT_VARIABLE status OUTPUT_VARIABLE substitution ERROR_VARIABLE errors)
  file(REMOVE_RECURSE "${work}")
  if(NOT status EQUAL 0 OR NOT substitution MATCHES "^shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps ${CPACK_QL_TOOL_FILE} failed (${status}):\n${substitution}${errors}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
endif()
