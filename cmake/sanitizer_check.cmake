# velta_require_sanitizer_runtime(FLAGS...): stops the configure step with a
# message that names the package to install when a program built with FLAGS
# (the sanitizers, libFuzzer) cannot be linked, as when clang's runtime
# libraries are missing, rather than deep in the build.
include(CheckCXXSourceCompiles)

function(velta_require_sanitizer_runtime)
  string(REPLACE ";" " " flags "${ARGN}")
  string(MAKE_C_IDENTIFIER "VELTA_LINKS_${flags}" result)
  set(CMAKE_REQUIRED_FLAGS "${flags}")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${ARGN})
  # libFuzzer brings its own main and calls the target's entry point.
  set(entry "int main(int argc, char**) { return argc - 1; }")
  if(flags MATCHES "fuzzer")
    set(entry "extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }")
  endif()
  check_cxx_source_compiles("${entry}" ${result})
  if(NOT ${result})
    string(REGEX MATCH "^[0-9]+" major "${CMAKE_CXX_COMPILER_VERSION}")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      set(package "libclang-rt-${major}-dev")
    else()
      set(package "the sanitizer libraries of g++ ${major} (libasan, libubsan)")
    endif()
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} cannot link a "
                        "program built with ${flags}: its runtime is missing "
                        "(apt-get install ${package})")
  endif()
endfunction()
