# The Windows package: cpack -G ZIP in the build directory makes
# velta-<version>-windows-x86_64.zip, one folder holding velta.exe, README.md,
# LICENSE, the guide as docs/guide.md (where the README's links find it) and
# the manual page rendered as plain text (velta.txt).
set(velta_packaging ${CMAKE_BINARY_DIR}/packaging)
set(velta_man_text ${velta_packaging}/velta.txt)
# Without groff the program still builds and packs, without the manual page.
find_program(VELTA_GROFF groff)
install(TARGETS velta RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/docs/guide.md DESTINATION docs)
if(VELTA_GROFF)
  set(VELTA_PACKAGING_FILES ON)
  add_custom_command(OUTPUT ${velta_man_text}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${VELTA_GROFF} -DPAGE=${PROJECT_SOURCE_DIR}/man/velta.1
            -DTEXT=${velta_man_text} -P ${CMAKE_CURRENT_LIST_DIR}/render_man_page.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/man/velta.1 ${CMAKE_CURRENT_LIST_DIR}/render_man_page.cmake
    VERBATIM)
  add_custom_target(velta_packaging_files ALL DEPENDS ${velta_man_text})
  add_dependencies(velta velta_packaging_files)
  install(FILES ${velta_man_text} DESTINATION .)
else()
  set(VELTA_PACKAGING_FILES OFF)
  message(STATUS "groff not found: the package is made without the manual page (velta.txt) "
                 "(apt-get install groff-base)")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME velta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME velta-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
