#!/usr/bin/env bash
# The README's test command in the two configurations of CMakePresets.json
# that run the whole suite here: release (g++, warnings as errors), then
# sanitize (clang, AddressSanitizer and UndefinedBehaviorSanitizer), which
# reads lines with the portable scan that machines without SSE2 get, so
# that the whole program runs on it too; the fuzz build runs the SSE2 scan
# under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=$(nproc)
for preset in release sanitize; do
  echo "-- preset $preset"
  start=$SECONDS
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
  echo "-- preset $preset: $((SECONDS - start)) s"
done
