#!/usr/bin/env bash
# Standard output on a console: each report line is shown at its line end,
# while the input is still open. Under Wine a terminal is a console (its
# GetConsoleMode succeeds), so velta.exe runs on a pseudo-terminal made by
# script(1), with its input from a pipe that this test holds open. Wine's
# console adds its own cursor sequences and a CR before each CR LF; the test
# looks for the report lines only.
#
#   wine_console.sh VELTA
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 VELTA" >&2
  exit 2
fi
velta=$(realpath "$1")
scratch=$(mktemp -d)
trap 'exec 3>&- ; kill "$run" 2>/dev/null || true; rm -rf "$scratch"' EXIT
cd "$scratch"
mkfifo feed

script -qfec "'$velta' -v -i <feed 2>/dev/null" shown >/dev/null </dev/null &
run=$!
exec 3>feed

line_a='       0.0      0.00      1   A'
line_b='       0.0      0.00      1   B'
# Polls for up to 30 s until the terminal has shown text.
shows() {
  for _ in $(seq 600); do
    grep -qaF "$1" shown && return 0
    sleep 0.05
  done
  return 1
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
printf 'A\r\nB\r\n' >&3
# A's group has ended with B's line; B's has not, so its line must wait.
shows "$line_a" || fail "A's report line was not shown while the input was open"
grep -qaF "$line_b" shown && fail "B's line was shown before its group ended"
exec 3>&-
status=0
wait "$run" || status=$?
[ "$status" -eq 0 ] || fail "exit code $status"
grep -qaF "$line_b" shown || fail "B's line was not shown at the end"
[ "$failures" -eq 0 ] || exit 1
echo "each line shown at its line end on the console"
