#!/usr/bin/env bash
# Stress run, not part of CI: a generated log of BYTES (default 10 GB) streamed
# through a pipe into velta -v, its report summed as it comes out. Passes when
#  - velta exits 0 and the report's totals equal the ones the generator
#    computed while writing the log, and
#  - velta's peak resident set is no more than 256 KiB above that of a 1 MB
#    run: memory does not grow with the input.
#
#   bench/stress/run_stress.sh [BYTES]
#
# Builds velta (release, default compiler) in build-stress/ and writes its
# files to build-stress/stress/. Needs /usr/bin/time; about a minute for 10 GB.
set -euo pipefail
cd "$(dirname "$0")/../.."

bytes=${1:-10000000000}
small=1000000
build=build-stress
work=$build/stress
mkdir -p "$work"

cmake -S . -B "$build" -DVELTA_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target velta >/dev/null
c++ -O2 -std=c++20 -o "$work/stress_log" bench/stress/stress_log.cc

# Runs one size; leaves NAME.expected, NAME.got and NAME.time in $work.
run_size() {
  local name=$1 size=$2 start end
  start=$(date +%s.%N)
  "$work/stress_log" "$size" "$work/$name.expected" 2>"$work/$name.log" |
    /usr/bin/time -v -o "$work/$name.time" "$build/velta" -v 2>>"$work/$name.log" |
    awk -f bench/stress/report_totals.awk >"$work/$name.got"
  local status=("${PIPESTATUS[@]}")
  end=$(date +%s.%N)
  if [ "${status[1]}" != 0 ]; then
    echo "$name: velta exited ${status[1]}"
    return 1
  fi
  echo "$name: $(tail -n 1 "$work/$name.log" | sed 's/^stress_log: //'), wall $(printf "%.1f" "$(echo "$end - $start" | bc)") s"
  if cmp -s "$work/$name.expected" "$work/$name.got"; then
    echo "$name: report totals equal the generator's ($(tr '\n' ' ' <"$work/$name.got"))"
  else
    echo "$name: report totals differ from the generator's:"
    diff "$work/$name.expected" "$work/$name.got" || true
    return 1
  fi
}

peak_kib() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/$1.time"; }

run_size small "$small"
run_size large "$bytes"
small_rss=$(peak_kib small)
large_rss=$(peak_kib large)
echo "velta peak RSS: ${small_rss} KiB for $small bytes, ${large_rss} KiB for $bytes bytes"
echo "velta user/system time for the large run: $(awk -F': ' '/User time/ { u = $2 } /System time/ { s = $2 } END { print u " s / " s " s" }' "$work/large.time")"
if [ $((large_rss - small_rss)) -gt 256 ]; then
  echo "FAIL: the large run needed $((large_rss - small_rss)) KiB more"
  exit 1
fi
echo "PASS"
