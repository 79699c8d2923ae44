#!/usr/bin/env bash
# The README's test command in the three configurations of CMakePresets.json
# that run the whole suite here: release (g++, warnings as errors), then
# under AddressSanitizer and UndefinedBehaviorSanitizer (clang) once per
# line scan: sanitize reads lines with the portable scan that machines
# without SSE2 get, sanitize-simd with the scans a release build takes on
# this CPU (SSE2, and AVX2 marks where the CPU has them), sanitize-sse2 with
# the SSE2 marks that a CPU without AVX2 takes. The stream chooses its scan
# once per process, so each scan needs a build of its own; in every build
# the line-path tests also hold each scan it has to a plain search.
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=$(nproc)
for preset in release sanitize sanitize-simd sanitize-sse2; do
  echo "-- preset $preset"
  start=$SECONDS
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
  echo "-- preset $preset: $((SECONDS - start)) s"
done
