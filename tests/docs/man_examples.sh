#!/usr/bin/env bash
# Runs every command example of the manual page's EXAMPLES section, as a user
# would type it, in a directory that holds the files the examples name, cut
# from the bundled log: examples/, unix.log (LF line ends), raw.log (not
# grouped by command), part1.log and part2.log, logs/ (three logs) and
# today.log. Each example must exit 0, and one in which velta reads a pipe
# must set pipefail; one that reports the bundled log must
# print examples/activity.report byte for byte. The running total runs on two
# days in turn, the first without a total, and its total must then report as
# the whole log.
#
#   man_examples.sh VELTA SOURCE_DIR
#
# An example that runs GNU parallel is skipped where it is not installed
# (exit 77 once the others have passed; with VELTA_SKIP_NOTHING=1, as CI
# sets it, it fails instead).
. "$(dirname "$0")/../lib.sh"
usage 2 "VELTA SOURCE_DIR" "$@"
velta=$(realpath "$1")
source=$(cd "$2" && pwd)
page=$source/man/velta.1
report=$source/examples/activity.report

# velta on PATH, as an installed one is.
mkdir "$scratch/bin"
ln -s "$velta" "$scratch/bin/velta"
export PATH="$scratch/bin:$PATH"

# The examples, one file each, with the roff escapes they use undone.
mkdir "$scratch/examples"
sed -n '/^\.SH EXAMPLES/,/^\.SH /p' "$page" |
  awk -v dir="$scratch/examples" '
    /^\.EX$/ { n++; file = sprintf("%s/%02d.sh", dir, n); inside = 1; next }
    /^\.EE$/ { close(file); inside = 0; next }
    inside { gsub(/\\\(aq/, "\047"); gsub(/\\-/, "-"); gsub(/\\e/, "\\"); print >file }'
count=$(find "$scratch/examples" -name '*.sh' | wc -l)
[ "$count" -ge 8 ] || fail "EXAMPLES holds $count command examples, not the 8 or more expected"

# An example in which velta reads a pipe turns on pipefail itself: this test
# runs each with it, a user's shell does not, and without it a missing input
# file would pass unseen.
for example in "$scratch"/examples/*.sh; do
  if grep -Eq '\|[[:space:]]*velta([[:space:]]|$)' "$example" &&
    ! grep -Eq '^set -[a-z]*o pipefail' "$example"; then
    fail "example $(basename "$example") pipes into velta without set -o pipefail:"
    sed 's/^/    /' "$example" >&2
  fi
done

# A fresh directory with the files the examples read.
prepare() {
  local log=$source/examples/activity.log
  rm -rf "$scratch/top" && mkdir -p "$scratch/top/logs"
  cd "$scratch/top"
  cp -R "$source/examples" examples
  tr -d '\r' <"$log" >unix.log
  { sed -n 'p;n' "$log"; sed -n 'n;p' "$log"; } >raw.log
  head -n 20 "$log" >part1.log
  tail -n +21 "$log" >part2.log
  head -n 20 "$log" >logs/a.log
  sed -n '21,35p' "$log" >logs/b.log
  tail -n +36 "$log" >logs/c.log
  head -n 25 "$log" >today.log
}

# run EXAMPLE: runs it in the directory, stdout to out, stderr to err.
run() {
  local status=0
  bash -o pipefail "$1" >out 2>err </dev/null || status=$?
  if [ "$status" -ne 0 ]; then
    fail "example $(basename "$1") exited with $status:"
    sed 's/^/    /' "$1" >&2
    sed 's/^/    stderr: /' err >&2
    return 1
  fi
}

skipped=0
for example in "$scratch"/examples/*.sh; do
  name=$(basename "$example")
  if grep -Eq '(^|[|;&(])[[:space:]]*parallel[[:space:]]' "$example" && ! command -v parallel >/dev/null; then
    if [ "${VELTA_SKIP_NOTHING:-}" = 1 ]; then
      fail "example $name runs parallel, which is not installed (apt-get install parallel)"
      continue
    fi
    echo "skipped: example $name runs parallel, which is not installed (apt-get install parallel)" >&2
    skipped=$((skipped + 1))
    continue
  fi
  prepare
  if grep -q 'total\.sum' "$example"; then
    # Day 1 starts with no total; day 2 carries it on.
    run "$example" || continue
    tail -n +26 "$source/examples/activity.log" >today.log
    run "$example" || continue
    velta <total.sum 2>/dev/null | cmp -s - "$report" ||
      fail "example $name: the total of two days does not report as the whole log"
  elif grep -q '>activity\.report' "$example"; then
    run "$example" && { cmp -s activity.report "$report" ||
      fail "example $name: activity.report is not examples/activity.report"; }
  elif grep -q -- '-j' "$example"; then
    run "$example" || true
  elif grep -q 'velta -t' "$example"; then
    # The rows sorted by total time, LS first, then the sum of that column.
    run "$example" && {
      [ "$(head -n 1 out | cut -f 1,7)" = "$(printf '2845.3\tLS')" ] &&
        [ "$(tail -n 1 out)" = 6544.8 ] && [ "$(wc -l <out)" -eq 11 ] ||
        fail "example $name: not the ten rows of most total time and their sum"
    }
  else
    run "$example" && { cmp -s out "$report" ||
      fail "example $name: its report is not examples/activity.report"; }
  fi
done
cd "$scratch"

[ "$failures" -eq 0 ] || exit 1
if [ "$skipped" -ne 0 ]; then
  echo "man page: $((count - skipped)) of $count examples ran and passed; $skipped skipped" >&2
  exit 77
fi
echo "man page: all $count examples ran and passed"
