#!/usr/bin/env bash
# A Ctrl-C that the parent disabled stays disabled for velta.exe: Wine hands a
# SIGINT to the process as a Ctrl-C, and where the parent left Ctrl-C off
# (inherited, or a new process group) velta reads on to the end of its input
# and writes the whole report with exit code 0. velta.exe starts under
# ctrl_c_disabled_launcher; the SIGINT comes while it waits on a pipe that
# the test holds open, and once Wine has taken it the test writes one more
# line and closes the pipe. (With Ctrl-C on, the handler counts it and the
# next read ends the run with 255 and no line of B: wine_interrupt.sh.)
#
#   wine_ctrl_c_disabled.sh EMULATOR LAUNCHER VELTA
. "$(dirname "$0")/../lib.sh"
usage 3 "EMULATOR LAUNCHER VELTA" "$@"
emulator=$1
launcher=$(realpath "$2")
velta=Z:$(realpath "$3")
run=
at_exit 'exec 3>&- 2>/dev/null; [ -z "$run" ] || kill "$run" 2>/dev/null'

# The Unix process of velta.exe: the one in this case's working directory
# whose program, the first word of its command line, is velta.exe (the
# launcher's command line names velta.exe after its own).
velta_pid() {
  local p program
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/cwd" 2>/dev/null)" = "$PWD" ] || continue
    program=$(head -z -n 1 "$p/cmdline" 2>/dev/null | tr -d '\0')
    case $program in
      *velta.exe) echo "${p#/proc/}" && return 0 ;;
    esac
  done
  return 1
}
found_velta() { pid=$(velta_pid); }
waits_on_read() { grep -qs pipe_read /proc/"$pid"/task/*/wchan; }
# No signal waits for the process: Wine has taken the SIGINT.
signal_taken() {
  ! awk '/^(ShdPnd|SigPnd):/ && $2 !~ /^0+$/ { found = 1 } END { exit !found }' /proc/"$pid"/status
}

for mode in inherited group; do
  case_dir=$scratch/$mode
  mkdir "$case_dir"
  cd "$case_dir"
  mkfifo feed
  exec 3<>feed
  printf 'A\r\n' >&3
  WINEDEBUG=-all $emulator "$launcher" "$mode" "$velta" -v -i <feed >out 2>console 3>&- &
  run=$!
  pid=
  if ! { await found_velta && await waits_on_read; }; then
    fail "$mode: velta did not come to wait on the pipe"
    break
  fi
  kill -INT "$pid"
  await signal_taken || fail "$mode: the SIGINT was not taken"
  printf 'B\r\n' >&3
  exec 3>&-
  status=0
  wait "$run" || status=$?
  run=
  [ "$status" -eq 0 ] || fail "$mode: exit code $status, not 0"
  expected=$(printf '       0.0      0.00      1   A\r\n       0.0      0.00      1   B\r\n')
  [ "$(cat out)" = "$expected" ] || fail "$mode: the report is not A's and B's lines"
  cd "$scratch"
done

[ "$failures" -eq 0 ] || exit 1
echo "Ctrl-C disabled by the parent (inherited, new process group): velta.exe reads on, exit 0"
