#!/usr/bin/env bash
# A full disk: standard output is a file on a 4 MiB tmpfs, partly taken by a
# filler file, and the report does not fit. Two cases:
#   part   the block that does not fit is partly stored (a short write);
#   none   the disk is full exactly at a block's end, so the next write
#          stores nothing and fails (ERROR_DISK_FULL under Wine, ENOSPC on
#          Linux).
# Either way velta ends with 101 and the file holds the start of the report.
# Needs to mount a tmpfs; exits 77 (skipped) when it cannot.
#
#   disk_full.sh VELTA
. "$(dirname "$0")/../lib.sh"
usage 1 VELTA "$@"
velta=$(realpath "$1")
mkdir "$scratch/disk"
at_exit 'umount "$scratch/disk" 2>/dev/null'
if ! mount -t tmpfs -o size=4m velta-full "$scratch/disk" 2>/dev/null; then
  echo "cannot mount a tmpfs here; skipping" >&2
  exit 77
fi
cd "$scratch"

# 70000 one-line groups; -v -i gives 41 bytes a line, 2870000 bytes in all.
awk 'BEGIN { for (i = 0; i < 70000; i++) printf "CMD%06d\r\n", i }' >log
"$velta" -v -i <log >report 2>/dev/null

[ "$(stat -c %s report)" -eq 2870000 ] || fail "the report without the fault is not 2870000 bytes"

# The filler leaves room for stored bytes: tmpfs counts whole 4096-byte
# pages, and 2560000 bytes, 256 blocks of 10000, are exactly 625 pages.
for row in "part 1638400 2555904" "none 1634304 2560000"; do
  read -r name filler stored <<<"$row"
  rm -f disk/*
  head -c "$filler" /dev/zero >disk/filler
  status=0
  "$velta" -v -i <log >disk/report 2>/dev/null || status=$?
  [ "$status" -eq 101 ] || fail "$name: exit code $status, not 101"
  size=$(stat -c %s disk/report)
  [ "$size" -eq "$stored" ] || fail "$name: $size bytes stored, not $stored"
  cmp -s disk/report <(head -c "$size" report) ||
    fail "$name: the disk holds other bytes than the report's first $size"
done
[ "$failures" -eq 0 ] || exit 1
echo "disk full, part of a block stored and none: exit 101"
