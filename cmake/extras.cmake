# Targets beside the program and its tests: installation and packaging,
# fuzzers (clang only, opt-in) and benchmarks (opt-in).
include(${CMAKE_CURRENT_LIST_DIR}/install.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/fuzz.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/bench.cmake)
