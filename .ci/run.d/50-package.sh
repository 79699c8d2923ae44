#!/usr/bin/env bash
# CI: the Debian package and the manual page. Builds the program alone in a
# build directory of its own, packs it with cpack -G DEB, checks the package's
# name, version, section and file list, runs the packaged program on the
# bundled log, and formats the manual page with every groff warning on.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v groff >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq groff-base
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build

echo "-- build (program only) and pack"
cmake -S . -B "$build" -DVELTA_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >"$work/configure.log" ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$build" -j"$(nproc)" --target velta >"$work/build.log" ||
  { cat "$work/build.log"; exit 1; }
(cd "$build" && cpack -G DEB >"$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }

shopt -s nullglob
debs=("$build"/velta_1.3_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "expected one velta_1.3_*.deb in the build directory, found ${#debs[@]}" >&2
  exit 1
fi
deb=${debs[0]}
echo "-- $(basename "$deb")"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for field in Package:velta Version:1.3 Section:utils; do
  name=${field%%:*}
  want=${field#*:}
  got=$(dpkg-deb -f "$deb" "$name")
  [ "$got" = "$want" ] || fail "package field $name is '$got', not '$want'"
done
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "the package has no Description"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "the package has no Maintainer"

dpkg-deb -c "$deb" | tee "$work/contents"
awk '$1 !~ /^d/ { print $6 }' "$work/contents" | LC_ALL=C sort >"$work/files"
printf './usr/bin/velta\n./usr/share/man/man1/velta.1\n' >"$work/expected-files"
if ! cmp -s "$work/files" "$work/expected-files"; then
  fail "the package's files are not exactly usr/bin/velta and the man page:"
  diff "$work/expected-files" "$work/files" >&2 || true
fi
grep -q '^-rwxr-xr-x .* \./usr/bin/velta$' "$work/contents" ||
  fail "usr/bin/velta is not packed as an executable (mode 755)"

echo "-- the packaged program on the bundled log"
dpkg-deb -x "$deb" "$work/root"
status=0
"$work/root/usr/bin/velta" <examples/activity.log >"$work/report" 2>"$work/console" || status=$?
[ "$status" -eq 0 ] || fail "the packaged velta exited with $status"
cmp -s "$work/report" examples/activity.report ||
  fail "the packaged velta's report differs from examples/activity.report"
printf 'VELTA v1.3 (3/6/92 WLM)\r\n' | cmp -s - "$work/console" ||
  fail "the packaged velta wrote more than the banner to standard error"
cmp -s "$work/root/usr/share/man/man1/velta.1" man/velta.1 ||
  fail "the packaged man page is not man/velta.1"

echo "-- groff -man -ww -z man/velta.1"
groff -man -ww -z man/velta.1 2>"$work/groff.log" || fail "groff failed"
if [ -s "$work/groff.log" ]; then
  cat "$work/groff.log" >&2
  fail "groff warns about man/velta.1"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "-- package and man page: OK"
