#!/usr/bin/env bash
# Ctrl-C during a long run fed from a pipe: velta ends with exit code 255, and
# standard output holds whole report lines, the first ones of the report, at
# least the 20000 bytes written before the interrupt. For a build whose
# program runs under an emulator that turns SIGINT into the system's own
# Ctrl-C (Wine calls the console control handler), so the program's own
# handling is what is tested.
#
#   wine_interrupt.sh VELTA
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 VELTA" >&2
  exit 2
fi
velta=$(realpath "$1")
scratch=$(mktemp -d)
trap 'kill "$feeder" "$run" 2>/dev/null || true; rm -rf "$scratch"' EXIT
cd "$scratch"
mkfifo feed

# Endless one-line groups with 12-byte keys, "G" and 11 digits; -v -i gives
# 44 bytes per report line.
awk 'BEGIN { for (i = 0; ; i++) printf "G%011d\r\n", i }' >feed 2>/dev/null &
feeder=$!
"$velta" -v -i <feed >out 2>console &
run=$!

for _ in $(seq 600); do
  [ "$(stat -c %s out)" -ge 20000 ] && break
  sleep 0.05
done
[ "$(stat -c %s out)" -ge 20000 ] || { echo "FAIL: no 20000 bytes of report in 30 s" >&2; exit 1; }
kill -INT "$run"
status=0
wait "$run" || status=$?

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
[ "$status" -eq 255 ] || fail "exit code $status, not 255"
printf 'VELTA v1.3 (3/6/92 WLM)\r\n' >banner
cmp -s console banner || fail "the console holds more than the banner"
size=$(stat -c %s out)
[ $((size % 44)) -eq 0 ] || fail "$size bytes of report: not whole lines of 44 bytes"
lines=$((size / 44))
awk -v n="$lines" 'BEGIN { for (i = 0; i < n; i++) printf "       0.0      0.00      1   G%011d\r\n", i }' >expected
cmp -s out expected || fail "the report is not its first $lines lines"
[ "$failures" -eq 0 ] || exit 1
echo "interrupted after $lines lines: exit 255, whole lines"
