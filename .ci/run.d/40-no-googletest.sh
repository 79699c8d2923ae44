#!/usr/bin/env bash
# CI: the quick start on a machine without GoogleTest. The configure step must
# say in one line that the tests are skipped, the first quick-start command
# must print the bundled report, and ctest must fail at once with a message
# that names the package to install.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/jobs.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cmake -S . -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
skipped=$(grep -c 'tests are skipped' "$work/configure.log" || true)
[ "$skipped" -eq 1 ] || fail "configure says $skipped times that the tests are skipped, not once"
cmake --build "$build" -j"$jobs" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }

status=0
"$build/velta" <examples/activity.log >"$work/report" 2>/dev/null || status=$?
[ "$status" -eq 0 ] || fail "velta exited with $status"
cmp -s "$work/report" examples/activity.report ||
  fail "velta built without GoogleTest does not print examples/activity.report"

status=0
ctest --test-dir "$build" --output-on-failure >"$work/ctest.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "ctest passed without GoogleTest"
grep -q 'apt-get install libgtest-dev' "$work/ctest.log" ||
  fail "ctest's failure does not name libgtest-dev"
ran=$(grep -c 'Start ' "$work/ctest.log" || true)
[ "$ran" -eq 1 ] || fail "ctest ran $ran tests without GoogleTest, not the one that names the package"

if [ "$failures" -ne 0 ]; then
  cat "$work/configure.log" "$work/ctest.log" >&2
  exit 1
fi
echo "-- without GoogleTest: velta builds, prints the bundled report; ctest names libgtest-dev"
