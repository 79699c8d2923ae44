#!/usr/bin/env bash
# Installs a build into a scratch prefix, as `cmake --install` does for a
# user, and runs the installed program on the bundled log.
#
#   staging_install.sh BUILD_DIR SOURCE_DIR
#
# The prefix must hold exactly bin/velta and share/man/man1/velta.1; the
# installed program's report must equal examples/activity.report byte for
# byte, with exit code 0 and only the banner on standard error.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SOURCE_DIR" >&2
  exit 2
fi
build=$1
source=$(cd "$2" && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

(cd "$prefix" && find . -type f | LC_ALL=C sort) >"$scratch/files"
printf './bin/velta\n./share/man/man1/velta.1\n' >"$scratch/expected-files"
if ! cmp -s "$scratch/files" "$scratch/expected-files"; then
  fail "the install holds other files than bin/velta and the man page:"
  diff "$scratch/expected-files" "$scratch/files" >&2 || true
fi

if [ ! -x "$prefix/bin/velta" ]; then
  fail "bin/velta is not installed as an executable"
else
  status=0
  (cd "$scratch" && "$prefix/bin/velta" <"$source/examples/activity.log" \
    >"$scratch/out" 2>"$scratch/err") || status=$?
  [ "$status" -eq 0 ] || fail "the installed velta exited with $status"
  printf 'VELTA v1.3 (3/6/92 WLM)\r\n' >"$scratch/banner"
  cmp -s "$scratch/err" "$scratch/banner" ||
    fail "the installed velta wrote more than the banner to standard error"
  cmp -s "$scratch/out" "$source/examples/activity.report" ||
    fail "the installed velta's report differs from examples/activity.report"
fi

cmp -s "$prefix/share/man/man1/velta.1" "$source/man/velta.1" ||
  fail "share/man/man1/velta.1 is not the source tree's man/velta.1"

if [ "$failures" -ne 0 ]; then
  cat "$scratch/install.log" >&2
  exit 1
fi
echo "staging install: bin/velta and share/man/man1/velta.1; report matches"
