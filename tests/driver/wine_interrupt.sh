#!/usr/bin/env bash
# Ctrl-C as Wine hands it to the Windows program: a SIGINT to the process
# calls its console control handler. Three cases, each ending with exit code
# 255 and no more than whole report lines:
#   long run   Ctrl-C during a run fed from a pipe without end: standard
#              output holds the report's first lines, 20000 bytes or more;
#   read       Ctrl-C while velta waits on a pipe that holds no more data:
#              the line of the group that had ended, within the deadline
#              (Wine cannot cancel that read, so the handler ends the run);
#   write      Ctrl-C twice while a write waits on a pipe nobody reads: the
#              first lets the write go on, the second gives it up.
#
#   wine_interrupt.sh VELTA
. "$(dirname "$0")/../lib.sh"
usage 1 VELTA "$@"
velta=$(realpath "$1")
feeder=
run=
at_exit 'kill $feeder $run 2>/dev/null'
cd "$scratch"
banner_line >banner


size_at_least() { [ -e "$1" ] && [ "$(stat -c %s "$1")" -ge "$2" ]; }
# True once a thread of the run waits in the kernel on a pipe (read or write).
waits_on_pipe() { grep -qs "pipe_$1" /proc/"$run"/task/*/wchan; }
ends_within_deadline() { ! kill -0 "$run" 2>/dev/null; }

# After the last Ctrl-C of a case: the run ends, killed at the deadline if it
# does not, and its exit code is 255.
ends_with_255() {
  local status=0
  await ends_within_deadline || {
    fail "$1: still running 30 s after the Ctrl-C"
    kill -KILL "$run"
  }
  wait "$run" || status=$?
  [ "$status" -eq 255 ] || fail "$1: exit code $status, not 255"
}

# Endless one-line groups with 12-byte keys, "G" and 11 digits; -v -i gives
# 44 bytes per report line.
report_lines() {
  awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf "       0.0      0.00      1   G%011d\r\n", i }'
}

long_run() {
  mkfifo feed
  awk 'BEGIN { for (i = 0; ; i++) printf "G%011d\r\n", i }' >feed 2>/dev/null &
  feeder=$!
  "$velta" -v -i <feed >out 2>console &
  run=$!
  await size_at_least out 20000 || fail "long run: no 20000 bytes of report in 30 s"
  kill -INT "$run"
  ends_with_255 "long run"
  cmp -s console banner || fail "long run: the console holds more than the banner"
  local size
  size=$(stat -c %s out)
  [ $((size % 44)) -eq 0 ] || fail "long run: $size bytes of report, not whole lines of 44 bytes"
  cmp -s out <(report_lines $((size / 44))) || fail "long run: not the report's first lines"
  rm -f feed out console
}

blocked_read() {
  mkfifo feed
  exec 3<>feed
  printf 'A\r\nB\r\n' >&3
  "$velta" -v -i <feed >out 2>console &
  run=$!
  await size_at_least console 1 && await waits_on_pipe read ||
    fail "read: velta did not come to wait on the pipe"
  kill -INT "$run"
  ends_with_255 read
  [ "$(cat out)" = "       0.0      0.00      1   A"$'\r' ] || fail "read: the report is not A's line"
  exec 3>&-
  rm -f feed out console
}

stuck_write() {
  mkfifo sink
  exec 5<>sink # holds the pipe open and never reads
  awk 'BEGIN { for (i = 0; i < 200000; i++) printf "G%011d\r\n", i }' >log
  "$velta" -v -i <log >sink 2>console &
  run=$!
  await waits_on_pipe write || fail "write: velta did not come to wait on the full pipe"
  kill -INT "$run"
  sleep 0.5
  kill -0 "$run" 2>/dev/null || fail "write: the first Ctrl-C gave up the waiting write"
  kill -INT "$run"
  ends_with_255 write
  # What reached the pipe is the start of the report, cut in the given-up write.
  dd if=sink of=out bs=65536 iflag=nonblock 2>/dev/null || true
  local size
  size=$(stat -c %s out)
  [ "$size" -gt 0 ] || fail "write: nothing reached the pipe"
  cmp -s out <(report_lines 200000 | head -c "$size") || fail "write: not the report's start"
  exec 5>&-
  rm -f sink log out console
}

long_run
blocked_read
stuck_write
[ "$failures" -eq 0 ] || exit 1
echo "Ctrl-C in a long run, on a waiting read and on a stuck write: exit 255, whole lines"
