#!/usr/bin/env bash
# Installs a build into a scratch prefix, as `cmake --install` does for a
# user, and runs the installed program on the bundled log.
#
#   staging_install.sh BUILD_DIR SOURCE_DIR
#
# The prefix must hold exactly bin/velta, the compressed manual page
# share/man/man1/velta.1.gz, and share/doc/velta/copyright, changelog.gz and
# guide.md.gz;
# the installed program's report must equal examples/activity.report byte for
# byte, with exit code 0 and only the banner on standard error.
. "$(dirname "$0")/../lib.sh"
usage 2 "BUILD_DIR SOURCE_DIR" "$@"
build=$1
source=$(cd "$2" && pwd)

prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"

(cd "$prefix" && find . -type f | LC_ALL=C sort) >"$scratch/files"
printf '%s\n' ./bin/velta ./share/doc/velta/changelog.gz ./share/doc/velta/copyright \
  ./share/doc/velta/guide.md.gz ./share/man/man1/velta.1.gz >"$scratch/expected-files"
if ! cmp -s "$scratch/files" "$scratch/expected-files"; then
  fail "the install holds other files than bin/velta, its man page, copyright, changelog and guide:"
  diff "$scratch/expected-files" "$scratch/files" >&2 || true
fi

if [ ! -x "$prefix/bin/velta" ]; then
  fail "bin/velta is not installed as an executable"
else
  status=0
  (cd "$scratch" && "$prefix/bin/velta" <"$source/examples/activity.log" \
    >"$scratch/out" 2>"$scratch/err") || status=$?
  [ "$status" -eq 0 ] || fail "the installed velta exited with $status"
  banner_line >"$scratch/banner"
  cmp -s "$scratch/err" "$scratch/banner" ||
    fail "the installed velta wrote more than the banner to standard error"
  cmp -s "$scratch/out" "$source/examples/activity.report" ||
    fail "the installed velta's report differs from examples/activity.report"
fi

gzip -dc "$prefix/share/man/man1/velta.1.gz" | cmp -s - "$source/man/velta.1" ||
  fail "share/man/man1/velta.1.gz is not the source tree's man/velta.1"
gzip -dc "$prefix/share/doc/velta/guide.md.gz" | cmp -s - "$source/docs/guide.md" ||
  fail "share/doc/velta/guide.md.gz is not the source tree's docs/guide.md"
gzip -dc "$prefix/share/doc/velta/changelog.gz" | cmp -s - "$source/packaging/changelog" ||
  fail "share/doc/velta/changelog.gz is not the source tree's packaging/changelog"
grep -qx 'License: Expat' "$prefix/share/doc/velta/copyright" ||
  fail "share/doc/velta/copyright names no licence"

if [ "$failures" -ne 0 ]; then
  cat "$scratch/install.log" >&2
  exit 1
fi
echo "staging install: bin/velta, its man page, copyright, changelog and guide; report matches"
