#!/usr/bin/env bash
# The manual page: it must format without a single groff warning, have the
# sections a reader looks for, point at the guide, and describe every option
# that the program's own usage text lists.
#
#   man_page.sh VELTA SOURCE_DIR
#
# Exits 77 (skipped) when groff is not installed.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 VELTA SOURCE_DIR" >&2
  exit 2
fi
velta=$1
page=$2/man/velta.1

if ! command -v groff >/dev/null; then
  echo "groff is not installed; skipping" >&2
  exit 77
fi

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed on $page"
[ -z "$warnings" ] || fail "groff -man -ww -z warns: $warnings"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" DIAGNOSTICS FILES EXAMPLES \
  COPYRIGHT "SEE ALSO"; do
  grep -qx "\.SH \"\?$section\"\?" "$page" || fail "no section $section"
done

see_also=$(sed -n '/^\.SH "SEE ALSO"/,/^\.SH /p' "$page")
grep -q 'guide' <<<"$see_also" || fail "SEE ALSO does not point at the guide"

# The options that the usage text lists (after a bad option, on stderr): each
# must have its own entry under OPTIONS.
usage=$("$velta" '/?' 2>&1 </dev/null >/dev/null) || true
letters=$(printf '%s\n' "$usage" | sed -n 's/^ *\(options: *\)\{0,1\}-\([a-z]\) .*/\2/p')
[ -n "$letters" ] || fail "no options found in the usage text: $usage"
options_section=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page")
for letter in $letters; do
  # A here-string, not a pipe: grep -q ends at its first match, and a writer
  # into a pipe it has left fails the pipeline under pipefail.
  grep -qx "\.B \\\\-$letter" <<<"$options_section" ||
    fail "the usage text lists -$letter, but OPTIONS has no entry for it"
done

# Each exit code the program gives for its own errors has an entry.
exit_section=$(sed -n '/^\.SH "\{0,1\}EXIT STATUS/,/^\.SH /p' "$page")
for code in 0 9 21 28 32 101 102 200 203 205 207 215 225 230 255; do
  grep -qx "\.B $code" <<<"$exit_section" ||
    fail "EXIT STATUS has no entry for $code"
done

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "man page: no groff warnings; sections, options ($(echo $letters)) and exit codes present"
