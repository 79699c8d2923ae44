# libFuzzer targets (clang only, opt-in): -DVELTA_FUZZ=ON with CXX=clang++.
# They link their own copy of the core sources, built with coverage
# instrumentation and ASan+UBSan, so the program, its tests and the normal g++
# build are the same with or without this option.
option(VELTA_FUZZ "Build the libFuzzer targets (requires clang)" OFF)

if(VELTA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELTA_FUZZ needs clang (configure with CXX=clang++); "
                        "the compiler is ${CMAKE_CXX_COMPILER_ID}")
  endif()

  set(VELTA_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)
  include(${PROJECT_SOURCE_DIR}/cmake/sanitizer_check.cmake)
  velta_require_sanitizer_runtime(-fsanitize=fuzzer,address,undefined)

  add_library(velta_fuzz_core STATIC ${VELTA_CORE_SOURCES})
  velta_core_requirements(velta_fuzz_core)
  target_compile_options(velta_fuzz_core PUBLIC
    -fsanitize=fuzzer-no-link ${VELTA_FUZZ_SANITIZERS} -fno-omit-frame-pointer -g)

  foreach(target fuzz_run fuzz_parse_number fuzz_text_forms fuzz_read_line)
    add_executable(${target} ${PROJECT_SOURCE_DIR}/fuzz/${target}.cc)
    target_link_libraries(${target} PRIVATE velta_fuzz_core velta_warnings)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer ${VELTA_FUZZ_SANITIZERS})
  endforeach()
  target_link_libraries(fuzz_run PRIVATE pthread)
  # -u is held to the run on the input's own lines, reordered as the tests do,
  # and -t to the standard lines as the differential test holds it.
  target_sources(fuzz_run PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/own_lines.cc
                                  ${PROJECT_SOURCE_DIR}/tests/support/tsv_rows.cc)
  target_include_directories(fuzz_run PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # The line reading is held to the plain reader of the tests.
  target_include_directories(fuzz_read_line PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endif()
