#!/usr/bin/env bash
# The README's test command in the three configurations of CMakePresets.json
# that run the whole suite here: release (g++, warnings as errors), then
# under AddressSanitizer and UndefinedBehaviorSanitizer (clang) once per
# line scan: sanitize reads lines with the portable scan that machines
# without SSE2 get, sanitize-simd with the scans a release build takes on
# this CPU (SSE2, and AVX2 marks where the CPU has them), sanitize-sse2 with
# the SSE2 marks that a CPU without AVX2 takes. The stream chooses its scan
# once per process, so each scan needs a build of its own; in every build
# the line-path tests also hold each scan it has to a plain search. The
# release build also builds the log generator and the micro-benchmarks
# (cmake/bench.cmake), which run once briefly here, so that they cannot rot.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/jobs.sh

# The benchmark targets of the release build: the generator's log through
# velta, and every micro-benchmark for a moment.
check_benchmarks() {
  local build=build-release
  [ -x "$build/velta_bench" ] ||
    { echo "FAIL: no $build/velta_bench: apt-get install libbenchmark-dev" >&2; return 1; }
  "$build/velta_loggen" --bytes 1M | "$build/velta" -v 2>/dev/null | tail -n 1 | grep -q . ||
    { echo "FAIL: velta_loggen's log gave no report" >&2; return 1; }
  "$build/velta_bench" --benchmark_min_time=0.001 >/dev/null ||
    { echo "FAIL: velta_bench failed" >&2; return 1; }
  echo "-- velta_loggen and velta_bench run"
}

for preset in release sanitize sanitize-simd sanitize-sse2; do
  echo "-- preset $preset"
  start=$SECONDS
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
  [ "$preset" != release ] || check_benchmarks
  echo "-- preset $preset: $((SECONDS - start)) s"
done
