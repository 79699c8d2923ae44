#!/usr/bin/env bash
# The build and the test suite again with the portable line scan, the one a
# target without SSE2 gets, so that both scans are built and tested.
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=$(nproc)
cmake -S . -B build-portable -DVELTA_PORTABLE_LINE_SCAN=ON -DVELTA_WERROR=ON >/dev/null
cmake --build build-portable -j"$jobs" >/dev/null
ctest --test-dir build-portable --output-on-failure -j"$jobs"
