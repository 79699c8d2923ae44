#!/usr/bin/env bash
# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer, built
# with clang (the sanitize preset).
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=$(nproc)
cmake --preset sanitize
cmake --build --preset sanitize -j"$jobs"
ctest --preset sanitize -j"$jobs"
