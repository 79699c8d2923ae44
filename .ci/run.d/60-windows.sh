#!/usr/bin/env bash
# CI: the Windows build. Cross-builds velta.exe and the test binary with
# MinGW-w64 (GoogleTest from its source package, warnings as errors), runs the
# whole suite through Wine, packs the ZIP and checks what it holds, and runs
# the packed velta.exe on the bundled example log.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/jobs.sh

missing=()
for package in g++-mingw-w64-x86-64-posix wine64 googletest groff-base unzip; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=build-windows
cmake --preset windows >/dev/null
# Wine as the toolchain file found it (cmake/mingw-w64.cmake), which the
# tests run through too.
wine=$(sed -n 's/^VELTA_WINE:FILEPATH=//p' "$build/CMakeCache.txt")
if [ -z "$wine" ] || [ ! -x "$wine" ]; then
  echo "FAIL: the Windows build found no Wine to run its tests: apt-get install wine64" >&2
  exit 1
fi
echo "-- Wine: $wine"
# Wine makes its prefix at the first run; made once here, before the build's
# test discovery and the parallel tests start Wine.
WINEDEBUG=-all "$wine" wineboot --init >/dev/null 2>&1
cmake --build --preset windows -j"$jobs"
ctest --preset windows -j"$jobs"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The version and the banner as CMakeLists.txt gives them to the build.
generated_define() { sed -n "s/^#define $1 \"\\(.*\\)\"\$/\\1/p" "$2/generated/velta_version.h"; }
version=$(generated_define VELTA_VERSION "$build")
banner=$(generated_define VELTA_BANNER "$build")
[ -n "$version" ] && [ -n "$banner" ] || { echo "no version in $build/generated" >&2; exit 1; }
folder=velta-$version-windows-x86_64

(cd "$build" && cpack -G ZIP -B "$work/packages" >/dev/null)
zip=$work/packages/$folder.zip
[ -f "$zip" ] || { echo "FAIL: cpack made no $zip" >&2; exit 1; }
listing=$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort | tr '\n' ' ')
expected="$folder/LICENSE $folder/README.md $folder/docs/guide.md $folder/velta.exe $folder/velta.txt "
[ "$listing" = "$expected" ] || fail "the ZIP holds: $listing"

unzip -q "$zip" -d "$work/unpacked"
exe=$work/unpacked/$folder/velta.exe
status=0
WINEDEBUG=-all "$wine" "$exe" <examples/activity.log >"$work/report" 2>"$work/console" || status=$?
[ "$status" -eq 0 ] || fail "the packed velta.exe exited with $status"
cmp -s "$work/report" examples/activity.report ||
  fail "the packed velta.exe does not print examples/activity.report"
printf '%s\r\n' "$banner" | cmp -s - "$work/console" ||
  fail "the packed velta.exe wrote more than the banner to standard error"
# No DLL beside it: the program is linked statically.
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }' | sort | tr '\n' ' ')
case $imports in
  *libstdc++* | *libgcc* | *libwinpthread*) fail "velta.exe needs DLLs: $imports" ;;
esac
grep -q 'NAME' "$work/unpacked/$folder/velta.txt" ||
  fail "velta.txt does not hold the manual page"

[ "$failures" -eq 0 ] || exit 1
echo "-- Windows: the suite passes under Wine; the ZIP holds velta.exe (imports: $imports), README.md, LICENSE, velta.txt"
