# Installation, the Debian package, and the tests that check what a user gets:
# the installed program and manual page, the README's commands and example
# report, and the committed example reports.
include(GNUInstallDirs)

install(TARGETS velta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/velta.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# cpack -G DEB in the build directory makes velta_1.3_<arch>.deb.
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
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "VELTA maintainers <velta-maintainers@example.org>")
# The package's dependencies (libc, libstdc++) are read off the binary.
find_program(VELTA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VELTA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)

if(VELTA_TESTS AND GTest_FOUND)
  set(velta_docs_tests ${PROJECT_SOURCE_DIR}/tests/docs)
  add_test(NAME docs.install_staging
           COMMAND bash ${velta_docs_tests}/staging_install.sh
                   ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  add_test(NAME docs.examples
           COMMAND bash ${velta_docs_tests}/examples.sh check
                   $<TARGET_FILE:velta> ${PROJECT_SOURCE_DIR})
  add_test(NAME docs.readme
           COMMAND bash ${velta_docs_tests}/readme.sh check
                   ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  add_test(NAME docs.man_page
           COMMAND bash ${velta_docs_tests}/man_page.sh
                   $<TARGET_FILE:velta> ${PROJECT_SOURCE_DIR})
  # Installs from the build directory (the README shows cmake --install and
  # cpack) write its install manifest: one at a time.
  set_tests_properties(docs.install_staging docs.readme PROPERTIES
                       RESOURCE_LOCK velta_build_install)
  set_tests_properties(docs.install_staging docs.examples docs.readme docs.man_page
                       PROPERTIES TIMEOUT 60)
  set_tests_properties(docs.man_page PROPERTIES SKIP_RETURN_CODE 77)
endif()
