#!/usr/bin/env bash
# velta.exe on a console. Under Wine a terminal is a console (its
# GetConsoleMode succeeds), so velta.exe runs on a pseudo-terminal made by
# script(1). Wine's console adds its own cursor sequences and a CR before
# each CR LF; the test looks for the report lines only.
#   1. Input from a pipe that the test holds open: each report line is shown
#      at its line end, while the input is still open.
#   2. Input typed at the console, then Ctrl-C while velta waits for more:
#      exit code 255, and the line of the group that had ended is shown.
#
#   wine_console.sh VELTA
. "$(dirname "$0")/../lib.sh"
usage 1 VELTA "$@"
velta=$(realpath "$1")
at_exit 'exec 3>&- 4>&-; kill "$run" "$typed" 2>/dev/null'
cd "$scratch"
mkfifo feed keys
typed=

script -qfec "'$velta' -v -i <feed 2>/dev/null" shown >/dev/null </dev/null &
run=$!
exec 3>feed

line_a='       0.0      0.00      1   A'
line_b='       0.0      0.00      1   B'
# Polls for up to 30 s until the terminal has shown text (in file $2).
shows() {
  for _ in $(seq 600); do
    grep -qaF "$1" "${2:-shown}" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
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

# script passes what it reads to the terminal as typed keys: two lines, each
# ended with Enter, then Ctrl-C.
script -qfec "'$velta' -v -i" typed.shown <keys >/dev/null &
typed=$!
exec 4>keys
# The banner, on the same terminal: velta has started and waits for input.
shows "$VELTA_BANNER" typed.shown || fail "no banner on the console"
printf 'A\rB\r' >&4
shows "$line_a" typed.shown || fail "A's line was not shown after typing A and B"
printf '\003' >&4
status=0
wait "$typed" || status=$?
[ "$status" -eq 255 ] || fail "Ctrl-C at the console: exit code $status, not 255"
grep -qaF "$line_b" typed.shown && fail "Ctrl-C at the console: B's line was shown"
exec 4>&-

[ "$failures" -eq 0 ] || exit 1
echo "each line shown at its line end on the console; Ctrl-C there ends with 255"
