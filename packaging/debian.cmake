# Installation rules and the Debian package: `cpack -G DEB` in the build
# folder makes build/qelun-release-tool_<version>_<arch>.deb with the tool in
# /usr/bin, its manual page in section 1, and the README, the changelog and
# the copyright file in /usr/share/doc/qelun-release-tool/.
# The package meets lintian --pedantic; packaging/debian/lintian-overrides
# says why two of its tags do not apply.
include(GNUInstallDirs)

set(QL_PACKAGE_NAME qelun-release-tool)
set(QL_MANUAL_PAGE ql发布连续自举包.1)
set(QL_PACKAGE_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${QL_PACKAGE_NAME})
set(QL_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR}/debian)
# The Maintainer field: whoever builds the package, as Debian's own tools
# take it from DEBFULLNAME and DEBEMAIL, else the project's organisation.
# (DEBEMAIL may hold the name too, as "Name <address>").
if("$ENV{DEBEMAIL}" MATCHES "<.+@.+>")
  set(ql_maintainer_default "$ENV{DEBEMAIL}")
elseif(NOT "$ENV{DEBFULLNAME}" STREQUAL "" AND "$ENV{DEBEMAIL}" MATCHES ".@.")
  set(ql_maintainer_default "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(ql_maintainer_default "锦码 maintainers <qelun-lang@users.noreply.github.com>")
endif()
set(QL_PACKAGE_MAINTAINER "${ql_maintainer_default}"
  CACHE STRING "The Maintainer field of the Debian package (default: DEBFULLNAME <DEBEMAIL>)")
set(QL_PACKAGE_HOMEPAGE https://github.com/qelun-lang/qelun)

install(TARGETS qelun_release_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# ql_debian_gzip(SOURCE NAME): compresses SOURCE into the build folder as
# NAME.gz, as Debian keeps manual pages and documents: at the highest level,
# without the file's name and time stamp, so that two builds give the same
# bytes. Adds NAME.gz to the files the build makes.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
function(ql_debian_gzip source name)
  set(copy ${CMAKE_BINARY_DIR}/debian-files/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${GZIP_EXECUTABLE} -9nf ${copy}
    DEPENDS ${source}
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY QL_DEBIAN_GZIPPED ${copy}.gz)
endfunction()

ql_debian_gzip(${CMAKE_SOURCE_DIR}/docs/${QL_MANUAL_PAGE} ${QL_MANUAL_PAGE})
install(FILES ${CMAKE_BINARY_DIR}/debian-files/${QL_MANUAL_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
ql_debian_gzip(${CMAKE_SOURCE_DIR}/README.md README.md)
install(FILES ${CMAKE_BINARY_DIR}/debian-files/README.md.gz DESTINATION ${QL_PACKAGE_DOCDIR})
# The project packages itself, so the package is Debian's kind "native": its
# version has no Debian revision and its changelog is changelog.gz.
ql_debian_gzip(${QL_DEBIAN_DIR}/changelog changelog)
install(FILES ${CMAKE_BINARY_DIR}/debian-files/changelog.gz DESTINATION ${QL_PACKAGE_DOCDIR})
get_property(gzipped GLOBAL PROPERTY QL_DEBIAN_GZIPPED)
add_custom_target(debian_files ALL DEPENDS ${gzipped})

# The newest entry of the changelog must be for the version packaged.
file(STRINGS ${QL_DEBIAN_DIR}/changelog newest_entry LIMIT_COUNT 1 ENCODING UTF-8)
if(NOT newest_entry MATCHES "^${QL_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog: the newest entry (${newest_entry}) is not for "
                      "${PROJECT_VERSION}: add an entry for it")
endif()

# The copyright file in Debian's machine-readable format, carrying LICENSE
# word for word: the maintainers change the licence there, and its short
# name and the copyright line here.
set(QL_COPYRIGHT "2026 the 锦码 (qelun) project maintainers")
set(QL_LICENSE_NAME all-rights-reserved)
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE license_lines ENCODING UTF-8)
set(QL_LICENSE_TEXT "")
foreach(line IN LISTS license_lines)
  if(line STREQUAL "")
    set(line ".")
  endif()
  string(APPEND QL_LICENSE_TEXT " ${line}\n")
endforeach()
string(REGEX REPLACE "\n$" "" QL_LICENSE_TEXT "${QL_LICENSE_TEXT}")
configure_file(${QL_DEBIAN_DIR}/copyright.in ${CMAKE_BINARY_DIR}/debian-files/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/debian-files/copyright DESTINATION ${QL_PACKAGE_DOCDIR})
install(FILES ${QL_DEBIAN_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  RENAME ${QL_PACKAGE_NAME})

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
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QL_PACKAGE_HOMEPAGE})
# The commands the tool runs, but tar: an essential package, always installed.
# cpack-project-config.cmake adds the libraries the built binary needs, found
# by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "git, gh, make")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-project-config.cmake)
set(CPACK_QL_TOOL_FILE ${CMAKE_BINARY_DIR}/ql发布连续自举包)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
