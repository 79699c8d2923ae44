# Targets beside the program and its tests: installation and packaging,
# fuzzers (clang only, opt-in) and benchmarks (opt-in).
include(${CMAKE_CURRENT_LIST_DIR}/install.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/fuzz.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/bench.cmake OPTIONAL)
