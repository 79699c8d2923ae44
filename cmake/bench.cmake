# Benchmarks, opt-in: -DVELTA_BENCH=ON builds the log generator velta_loggen,
# which bench/run.sh uses, and, when Google Benchmark is installed, the
# micro-benchmarks velta_bench. Neither is part of the default build or of the
# test suite.
option(VELTA_BENCH "Build the log generator and the micro-benchmarks" OFF)

if(VELTA_BENCH)
  add_executable(velta_loggen ${PROJECT_SOURCE_DIR}/bench/log_generator.cc)
  # The generator writes the columns that records/record_layout.h names.
  target_include_directories(velta_loggen PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(velta_loggen PRIVATE velta_warnings)

  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    add_executable(velta_bench ${PROJECT_SOURCE_DIR}/bench/hot_paths_bench.cc)
    target_include_directories(velta_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
    target_link_libraries(velta_bench PRIVATE velta_core velta_warnings benchmark::benchmark_main)
  else()
    message(STATUS "Google Benchmark not found: velta_bench is not built")
  endif()
endif()
