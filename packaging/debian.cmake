# Installation rules and the Debian package: `cpack -G DEB` in the build
# folder makes build/qelun-release-tool_<version>_<arch>.deb with the tool in
# /usr/bin, its manual page in section 1 and the README and licence in
# /usr/share/doc/qelun-release-tool/.
include(GNUInstallDirs)

set(QL_PACKAGE_NAME qelun-release-tool)
set(QL_MANUAL_PAGE ql发布连续自举包.1)
set(QL_PACKAGE_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${QL_PACKAGE_NAME})

install(TARGETS qelun_release_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian keeps manual pages compressed at the highest level, without the
# file's name and time stamp, so that two builds give the same bytes.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${QL_MANUAL_PAGE}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/${QL_MANUAL_PAGE} ${CMAKE_BINARY_DIR}/${QL_MANUAL_PAGE}
  COMMAND ${GZIP_EXECUTABLE} -9nf ${CMAKE_BINARY_DIR}/${QL_MANUAL_PAGE}
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/${QL_MANUAL_PAGE}
  VERBATIM)
add_custom_target(manual_page ALL DEPENDS ${CMAKE_BINARY_DIR}/${QL_MANUAL_PAGE}.gz)
install(FILES ${CMAKE_BINARY_DIR}/${QL_MANUAL_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES README.md DESTINATION ${QL_PACKAGE_DOCDIR})
# Debian's name for the licence file.
install(FILES LICENSE DESTINATION ${QL_PACKAGE_DOCDIR} RENAME copyright)

# The transliteration opens whichever ICU it finds at run time and falls back
# to plain ASCII without one, so ICU is recommended, not required: the
# runtime package of the version the build sees (Debian names it by its
# major version).
find_package(ICU COMPONENTS i18n uc QUIET)
if(ICU_FOUND)
  string(REGEX MATCH "^[0-9]+" QL_ICU_MAJOR "${ICU_VERSION}")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libicu${QL_ICU_MAJOR}")
else()
  message(STATUS "ICU not found: the Debian package recommends no ICU")
endif()

set(QL_PACKAGE_MAINTAINER "锦码 maintainers <maintainers@users.noreply.c-seed-173a409d.example>"
  CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QL_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "release tool of the 锦码 continuous bootstrap bundle")
set(CPACK_PACKAGE_DESCRIPTION
  "ql发布连续自举包 --publish, run at the root of a clean, pushed working copy of
the 锦码 programming language on the branch qlbs, builds the compiler, exports
the portable two-seed bootstrap bundle, checks that the bundle rebuilds both
seeds from its own sources, and publishes it on the GitHub releases of
qelun-lang/qelun: one immutable copy per commit, and the rolling asset of
continuous-bootstrap, replaced after a backup and verified byte for byte.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/qelun-lang/qelun)
# The commands the tool runs; cpack-project-config.cmake adds the libraries
# the built binary needs, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "git, tar, gh, make")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-project-config.cmake)
set(CPACK_QL_TOOL_FILE ${CMAKE_BINARY_DIR}/ql发布连续自举包)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
