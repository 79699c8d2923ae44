# Installation and packaging for the system built for, and the tests that
# check what a user gets: the installed program and manual page, the README's
# commands and example report, and the committed example reports.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_package.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake)
endif()

if(VELTA_TESTS AND GTest_FOUND)
  set(velta_docs_tests ${PROJECT_SOURCE_DIR}/tests/docs)
  add_test(NAME docs.examples
           COMMAND bash ${velta_docs_tests}/examples.sh check
                   ${VELTA_COMMAND} ${PROJECT_SOURCE_DIR})
  add_test(NAME docs.man_page
           COMMAND bash ${velta_docs_tests}/man_page.sh
                   ${VELTA_COMMAND} ${PROJECT_SOURCE_DIR})
  set_tests_properties(docs.examples docs.man_page PROPERTIES TIMEOUT 60)
  set_tests_properties(docs.man_page PROPERTIES SKIP_RETURN_CODE 77)
  # The staged install and the README's commands are those of a Linux build:
  # they build, install and package it the Debian way.
  if(NOT WIN32)
    add_test(NAME docs.install_staging
             COMMAND bash ${velta_docs_tests}/staging_install.sh
                     ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
    add_test(NAME docs.readme
             COMMAND bash ${velta_docs_tests}/readme.sh check
                     ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
    # Installs from the build directory (the README shows cmake --install and
    # cpack) write its install manifest: one at a time.
    set_tests_properties(docs.install_staging docs.readme PROPERTIES
                         RESOURCE_LOCK velta_build_install TIMEOUT 60)
    # The README's many-machines commands against four sshd on loopback
    # addresses, each in a mount namespace of its own (skipped where none can
    # be made).
    add_test(NAME docs.many_machines
             COMMAND bash ${velta_docs_tests}/many_machines.sh
                     ${VELTA_COMMAND} ${PROJECT_SOURCE_DIR})
    set_tests_properties(docs.many_machines PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
  endif()
endif()
