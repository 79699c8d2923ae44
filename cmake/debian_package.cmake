# Installation and the Debian package.
include(GNUInstallDirs)

# What Debian policy asks of a package, installed the same way by cmake
# --install: the manual page, the guide and the changelog compressed with
# gzip -9n (no name or time stamp, so the bytes depend only on the text), and
# the licence as a machine-readable copyright file made from LICENSE.
# Without gzip the program still builds, installs and packs, without those
# three files.
find_program(VELTA_GZIP gzip)
set(velta_packaging ${CMAKE_BINARY_DIR}/packaging)
set(velta_man_gz ${velta_packaging}/velta.1.gz)
set(velta_changelog_gz ${velta_packaging}/changelog.gz)
set(velta_guide_gz ${velta_packaging}/guide.md.gz)
if(VELTA_GZIP)
  set(VELTA_PACKAGING_FILES ON)
  add_custom_command(OUTPUT ${velta_man_gz}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/man/velta.1 ${velta_packaging}/velta.1
    COMMAND ${VELTA_GZIP} -9nf ${velta_packaging}/velta.1
    DEPENDS ${PROJECT_SOURCE_DIR}/man/velta.1 VERBATIM)
  add_custom_command(OUTPUT ${velta_changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${velta_packaging}/changelog
    COMMAND ${VELTA_GZIP} -9nf ${velta_packaging}/changelog
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
  add_custom_command(OUTPUT ${velta_guide_gz}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/guide.md ${velta_packaging}/guide.md
    COMMAND ${VELTA_GZIP} -9nf ${velta_packaging}/guide.md
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/guide.md VERBATIM)
  add_custom_target(velta_packaging_files ALL
                    DEPENDS ${velta_man_gz} ${velta_changelog_gz} ${velta_guide_gz})
  # Building velta alone (cmake --build --target velta) makes them too.
  add_dependencies(velta velta_packaging_files)
else()
  set(VELTA_PACKAGING_FILES OFF)
  message(STATUS "gzip not found: the manual page, the guide and the changelog are left out of the "
                 "install and the package, and their tests are not run (apt-get install gzip)")
endif()

file(READ ${PROJECT_SOURCE_DIR}/LICENSE velta_license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
if(NOT velta_license MATCHES "Copyright \\(c\\) ([^\n]*)\n\n(.*)$")
  message(FATAL_ERROR "LICENSE: no \"Copyright (c)\" line followed by the licence text")
endif()
set(VELTA_COPYRIGHT "${CMAKE_MATCH_1}")
# The text as a field's continuation lines: one leading blank, "." for an
# empty line.
string(STRIP "${CMAKE_MATCH_2}" VELTA_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" VELTA_LICENSE_TEXT "${VELTA_LICENSE_TEXT}")
string(REPLACE "\n" "\n " VELTA_LICENSE_TEXT "${VELTA_LICENSE_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${velta_packaging}/copyright @ONLY)

# Directories made by an install get mode 755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS velta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${velta_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(VELTA_PACKAGING_FILES)
  install(FILES ${velta_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${velta_changelog_gz} ${velta_guide_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# cpack -G DEB in the build directory makes velta_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "per-command summary of an activity log")
set(CPACK_PACKAGE_DESCRIPTION
    "velta reads a sorted activity log, one fixed-column line per program run,
on standard input and writes one line per command to standard output: total
and average time, average read, write and other system calls, and the number
of runs. It can also write the summary in the log's own layout, so that
summaries of several logs can be merged and summarised again.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian packages hold stripped binaries; cmake --install keeps the symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "VELTA maintainers <velta-maintainers@example.org>")
# The package's dependencies (libc, libstdc++) are read off the binary.
find_program(VELTA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VELTA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
