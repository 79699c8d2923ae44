#!/usr/bin/env bash
# CI: the Debian package and the manual page. Builds the program alone in a
# build directory of its own, packs it with cpack -G DEB, checks the package's
# name, version, section and file list, runs the packaged program on the
# bundled log, checks the package with lintian (any E: or W: line fails), and
# formats the manual page with every groff warning on.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/jobs.sh

missing=()
command -v groff >/dev/null || missing+=(groff-base)
command -v lintian >/dev/null || missing+=(lintian)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build

echo "-- build (program only) and pack"
cmake -S . -B "$build" -DVELTA_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >"$work/configure.log" ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$build" -j"$jobs" --target velta >"$work/build.log" ||
  { cat "$work/build.log"; exit 1; }
(cd "$build" && cpack -G DEB >"$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }

# The version and the banner as CMakeLists.txt gives them to the build.
generated_define() { sed -n "s/^#define $1 \"\\(.*\\)\"\$/\\1/p" "$2/generated/velta_version.h"; }
version=$(generated_define VELTA_VERSION "$build")
banner=$(generated_define VELTA_BANNER "$build")
[ -n "$version" ] && [ -n "$banner" ] || { echo "no version in $build/generated" >&2; exit 1; }

shopt -s nullglob
debs=("$build"/velta_"$version"_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "expected one velta_${version}_*.deb in the build directory, found ${#debs[@]}" >&2
  exit 1
fi
deb=${debs[0]}
echo "-- $(basename "$deb")"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for field in Package:velta Version:"$version" Section:utils; do
  name=${field%%:*}
  want=${field#*:}
  got=$(dpkg-deb -f "$deb" "$name")
  [ "$got" = "$want" ] || fail "package field $name is '$got', not '$want'"
done
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "the package has no Description"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "the package has no Maintainer"

dpkg-deb -c "$deb" | tee "$work/contents"
awk '$1 !~ /^d/ { print $6 }' "$work/contents" | LC_ALL=C sort >"$work/files"
printf '%s\n' ./usr/bin/velta ./usr/share/doc/velta/changelog.gz \
  ./usr/share/doc/velta/copyright ./usr/share/doc/velta/guide.md.gz \
  ./usr/share/man/man1/velta.1.gz >"$work/expected-files"
if ! cmp -s "$work/files" "$work/expected-files"; then
  fail "the package's files are not exactly the program, its changelog, copyright, guide and man page:"
  diff "$work/expected-files" "$work/files" >&2 || true
fi
grep -q '^-rwxr-xr-x .* \./usr/bin/velta$' "$work/contents" ||
  fail "usr/bin/velta is not packed as an executable (mode 755)"
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print }' "$work/contents" >"$work/bad-dirs"
[ ! -s "$work/bad-dirs" ] || fail "directories not of mode 755: $(cat "$work/bad-dirs")"

echo "-- the packaged program on the bundled log"
dpkg-deb -x "$deb" "$work/root"
status=0
"$work/root/usr/bin/velta" <examples/activity.log >"$work/report" 2>"$work/console" || status=$?
[ "$status" -eq 0 ] || fail "the packaged velta exited with $status"
cmp -s "$work/report" examples/activity.report ||
  fail "the packaged velta's report differs from examples/activity.report"
printf '%s\r\n' "$banner" | cmp -s - "$work/console" ||
  fail "the packaged velta wrote more than the banner to standard error"
gzip -dc "$work/root/usr/share/man/man1/velta.1.gz" | cmp -s - man/velta.1 ||
  fail "the packaged man page is not man/velta.1"
gzip -dc "$work/root/usr/share/doc/velta/changelog.gz" | cmp -s - packaging/changelog ||
  fail "the packaged changelog is not packaging/changelog"
grep -q '^Copyright: 2026 The velta developers$' "$work/root/usr/share/doc/velta/copyright" ||
  fail "the packaged copyright file does not name the copyright holder"
# Each line of the licence text is in the copyright file, as a continuation line.
tail -n +5 LICENSE | grep -v '^$' | sed 's/^/ /' | while IFS= read -r line; do
  grep -qxF -- "$line" "$work/root/usr/share/doc/velta/copyright" || echo "$line"
done >"$work/licence-missing"
[ ! -s "$work/licence-missing" ] ||
  fail "the packaged copyright file lacks LICENSE lines: $(head -n 3 "$work/licence-missing")"

echo "-- lintian"
# Root gets a note on standard error; only the tags on standard output count.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>"$work/lintian.err" ||
  fail "lintian exited with $? (standard error: $(cat "$work/lintian.err"))"
if [ -s "$work/lintian.log" ]; then cat "$work/lintian.log"; else echo "(no tags)"; fi
if grep -E '^[EW]: ' "$work/lintian.log" >/dev/null; then
  fail "lintian reports errors or warnings"
fi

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
