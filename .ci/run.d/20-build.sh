#!/usr/bin/env bash
# The README's test command as the release preset builds it: g++, warnings as
# errors.
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=$(nproc)
cmake --preset release
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs"
