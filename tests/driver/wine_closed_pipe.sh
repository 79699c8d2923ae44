#!/usr/bin/env bash
# velta.exe writing into a Linux pipe whose reader has gone, as Wine hands it
# that (velta.exe <LOG | head -c 100): the write fails with the error Windows
# gives for a reader that has gone, and the console says so in the words of
# the POSIX build for EPIPE. The exit code is that error's number, one that
# velta gives of its own for nothing else; the run-time error line is lost
# with the pipe.
#
#   wine_closed_pipe.sh VELTA
. "$(dirname "$0")/../lib.sh"
usage 1 VELTA "$@"
velta=$(realpath "$1")
cd "$scratch"
banner_line >banner

# 50000 one-line groups of well-formed lines: a report of 2.2 MB with -v -i,
# far more than a pipe holds.
awk 'BEGIN { for (i = 0; i < 50000; i++) printf "G%011d                   00:00:00.00 0000 0000 0000\r\n", i }' >log
"$velta" -v -i <log >report 2>/dev/null || fail "the whole report: exit code $?"

statuses=$("$velta" -v -i <log 2>console | head -c 100 >head; echo "${PIPESTATUS[*]}")
status=${statuses%% *}
# ERROR_BROKEN_PIPE, ERROR_NO_DATA, ERROR_PIPE_NOT_CONNECTED (Wine's).
case $status in
  109 | 232 | 233) ;;
  *) fail "exit code $status, not one of a pipe whose reader has gone" ;;
esac
cmp -s head <(head -c 100 report) || fail "head did not get the report's first 100 bytes"
pipe_closed_words="velta: the program that reads standard output has ended, and the rest of what \
velta wrote there is lost; with a reader that stops early on purpose (head, say) that is all, \
otherwise see why it ended"
cmp -s console <(cat banner; printf '%s\r\n' "$pipe_closed_words") ||
  fail "the console is not the banner and the closed pipe's words: $(cat -A console)"

[ "$failures" -eq 0 ] || exit 1
echo "a pipe whose reader has gone: exit code $status and the closed pipe's words"
