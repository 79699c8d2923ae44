#!/usr/bin/env bash
# Speed of one pass, side by side with the plain reads and with awk.
#
#   bench/run.sh [-n RUNS] [-d WORKDIR] [-m MEMDIR] [-b OTHER_VELTA]
#
# Builds Release with -DVELTA_BENCH=ON under WORKDIR (default /tmp/velta-bench),
# generates a 10 GB log there (never in the repository) and the logs of 1 MB to
# 1 GB in a new directory under MEMDIR (default /dev/shm, a tmpfs; about 6.1 GB
# of memory, removed at the end). Then it runs every command in each of RUNS
# rounds (default 5), so that each round puts all commands side by side. Prints
# a table of medians and the ratios the program is held to. Wall times are
# whole-process times taken around each command; peak RSS is /usr/bin/time's
# maximum resident set size.
# Needs cmake, a C++20 compiler, dd, wc, mawk (gawk too if present) and GNU
# time; Google Benchmark only for the micro-benchmarks, which are not run here.
#
# Standard output of velta goes to /dev/null for the realistic logs (a few
# hundred report lines), and through a pipe to cat >/dev/null for the log
# whose every line is a new command: /dev/null is a character device, where
# every report line would be written out on its own, and a regular file would
# leave a gigabyte of dirty pages to slow the runs after it. The runs of about
# a second or less (everything but awk, the 10 GB pipe and the worst shape)
# are made three times a round: through a pipe a run's time varies by a third
# on a busy machine.
#
# The logs are read from tmpfs because a page cache may not keep them: on the
# virtual machines this was measured on, cached pages of files are dropped
# within seconds although memory is free, then read back in smaller pages that
# are slower to copy (a 100 MB log took a fifth to a third longer to read than
# a fresh copy of itself, for dd as for velta). The 10 GB log, too big to keep
# in memory here, is read from disk and shown apart; linearity is measured
# through the pipe and from tmpfs.
#
# With -b, every velta command is also run with OTHER_VELTA (an earlier build,
# say) right after it, in the same rounds, and a second table compares the
# two: the median over the runs of this build's time over the other's.
set -euo pipefail

runs=5
work=/tmp/velta-bench
memroot=/dev/shm
other=
while getopts "n:d:m:b:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    d) work=$OPTARG ;;
    m) memroot=$OPTARG ;;
    b) other=$(realpath "$OPTARG") ;;
    *) echo "usage: $0 [-n RUNS] [-d WORKDIR] [-m MEMDIR] [-b OTHER_VELTA]" >&2; exit 2 ;;
  esac
done

root=$(cd "$(dirname "$0")/.." && pwd)
build=$work/build
logs=$work/logs
times=$work/times
mkdir -p "$build" "$logs"
mem=$(mktemp -d "$memroot/velta-bench.XXXXXX")
trap 'rm -rf "$mem"' EXIT
rm -rf "$times"
mkdir -p "$times"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELTA_BENCH=ON -DVELTA_TESTS=OFF \
  >"$work/cmake.log"
cmake --build "$build" -j"$(nproc)" --target velta velta_loggen >>"$work/cmake.log"
velta=$build/velta
gen=$build/velta_loggen
awkprog=$root/bench/aggregate.awk

# A log is made when missing or older than the generator, which is
# deterministic: the one on disk is kept between calls, those in memory are
# removed at the end of each. The 10 GB one first, before the others fill the
# memory.
make_log() {  # file, generator arguments...
  local file=$1
  shift
  if [[ ! -s $file || $file -ot $gen ]]; then "$gen" "$@" >"$file"; fi
}
make_log "$logs/r10g.log" --bytes 10G
make_log "$mem/r1m.log" --bytes 1M
make_log "$mem/r100m.log" --bytes 100M
make_log "$mem/r1g.log" --bytes 1G
make_log "$mem/s1g.log" --bytes 1G --singles
# Time-ordered logs, for -u: the 1 GB log shuffled, a 1 GB log of a million
# commands shuffled, and 1 GB logs of a million and of a thousand commands of
# equal shares shuffled (shuf's own seed, so these differ from call to call).
shuf "$mem/r1g.log" >"$mem/u1g.log"
"$gen" --bytes 1G --commands 1000000 | shuf >"$mem/m1g.log"
"$gen" --bytes 1G --commands 1000000 --even | shuf >"$mem/e1g.log"
"$gen" --bytes 1G --commands 1000 --even | shuf >"$mem/k1g.log"
bytes_10g=$("$gen" --bytes 10G | wc -c)

# Microseconds from bash's own clock: no process is started to read it.
now() { echo "${EPOCHREALTIME/./}"; }

# measure LABEL COMMAND...: one run, its wall microseconds and peak KiB
# appended to $times/LABEL. Redirections given after the call apply to it.
measure() {
  local label=$1
  shift
  local t0 t1
  t0=$(now)
  /usr/bin/time -f %M -o "$work/rss" "$@"
  t1=$(now)
  echo "$((t1 - t0)) $(tail -n 1 "$work/rss")" >>"$times/$label"
}

# The same for a pipe from the generator into a velta binary: the time is
# the whole pipeline's, the peak RSS velta's.
measure_pipe_with() {
  local label=$1 size=$2 binary=$3
  local t0 t1
  t0=$(now)
  "$gen" --bytes "$size" | /usr/bin/time -f %M -o "$work/rss" "$binary" -v >/dev/null 2>&1
  t1=$(now)
  echo "$((t1 - t0)) $(tail -n 1 "$work/rss")" >>"$times/$label"
}

# measure_velta LABEL INPUT OUTPUT: velta -v from the file INPUT to OUTPUT
# ("pipe" for | cat >/dev/null, "pipe1m" for a pipe that dd empties a
# megabyte at a time, without cat's own copy of every byte), and the other build the same way, first in
# the even rounds: whichever goes second may find more of a log on disk in
# the page cache.
measure_velta() {
  local label=$1 input=$2 output=$3
  if [[ -n $other ]] && ((round % 2 == 0)); then
    run_velta "other_$label" "$other" "$input" "$output"
  fi
  run_velta "$label" "$velta" "$input" "$output"
  if [[ -n $other ]] && ((round % 2 == 1)); then
    run_velta "other_$label" "$other" "$input" "$output"
  fi
}
run_velta() {
  local label=$1 binary=$2 input=$3 output=$4
  if [[ $output == pipe ]]; then
    measure "$label" "$binary" -v <"$input" 2>/dev/null | cat >/dev/null
  elif [[ $output == pipe1m ]]; then
    measure "$label" "$binary" -v <"$input" 2>/dev/null | dd bs=1M of=/dev/null status=none
  else
    measure "$label" "$binary" -v <"$input" >"$output" 2>&1
  fi
}
measure_pipe() {
  if [[ -n $other ]] && ((round % 2 == 0)); then measure_pipe_with "other_$1" "$2" "$other"; fi
  measure_pipe_with "$1" "$2" "$velta"
  if [[ -n $other ]] && ((round % 2 == 1)); then measure_pipe_with "other_$1" "$2" "$other"; fi
}

# measure_unsorted LABEL LOG: velta -u -v from the file LOG, and the other
# build the same way, in the order measure_velta takes.
measure_unsorted() {
  local label=$1 log=$2
  if [[ -n $other ]] && ((round % 2 == 0)); then
    measure "other_$label" "$other" -u -v <"$log" >/dev/null 2>&1
  fi
  measure "$label" "$velta" -u -v <"$log" >/dev/null 2>&1
  if [[ -n $other ]] && ((round % 2 == 1)); then
    measure "other_$label" "$other" -u -v <"$log" >/dev/null 2>&1
  fi
}

# The sort recipe before velta -v: the pipeline's time, velta's peak RSS.
measure_sorted() {
  local label=$1 log=$2
  local t0 t1
  t0=$(now)
  LC_ALL=C sort -s -t '\0' -k1.1,1.12 -S 200M -T "$mem" "$log" |
    /usr/bin/time -f %M -o "$work/rss" "$velta" -v >/dev/null 2>&1
  t1=$(now)
  echo "$((t1 - t0)) $(tail -n 1 "$work/rss")" >>"$times/$label"
}

awks=(mawk)
command -v gawk >/dev/null && awks+=(gawk)

for ((round = 1; round <= runs; round++)); do
  echo "round $round of $runs" >&2
  for repeat in 1 2 3; do
    measure_velta velta_1g "$mem/r1g.log" /dev/null
    measure dd_1g dd if="$mem/r1g.log" of=/dev/null bs=10000 2>/dev/null
    measure wc_1g wc -l <"$mem/r1g.log" >/dev/null
    measure_velta velta_1m "$mem/r1m.log" /dev/null
    measure_velta velta_100m "$mem/r100m.log" /dev/null
    measure dd_100m dd if="$mem/r100m.log" of=/dev/null bs=10000 2>/dev/null
    measure_pipe pipe_100m 100M
    measure_pipe pipe_1g 1G
  done
  for a in "${awks[@]}"; do
    LC_ALL=C measure "${a}_1g" "$a" -f "$awkprog" <"$mem/r1g.log" >/dev/null
  done
  measure_pipe pipe_10g 10G
  measure_velta velta_10g "$logs/r10g.log" /dev/null
  measure_velta singles_1g "$mem/s1g.log" pipe
  measure_velta singles_null_1g "$mem/s1g.log" /dev/null
  measure_velta singles_dd_1g "$mem/s1g.log" pipe1m
  measure_unsorted unsorted_1g "$mem/u1g.log"
  measure_sorted sort_1g "$mem/u1g.log"
  measure_unsorted unsorted_many_1g "$mem/m1g.log"
  measure_sorted sort_many_1g "$mem/m1g.log"
  measure_unsorted unsorted_even_1g "$mem/e1g.log"
  measure_unsorted unsorted_thousand_1g "$mem/k1g.log"
done

size_of() { stat -c %s "$mem/$1" 2>/dev/null || stat -c %s "$logs/$1"; }
declare -A input=(
  [velta_1g]=$(size_of r1g.log) [dd_1g]=$(size_of r1g.log) [wc_1g]=$(size_of r1g.log)
  [mawk_1g]=$(size_of r1g.log) [gawk_1g]=$(size_of r1g.log) [singles_1g]=$(size_of s1g.log)
  [singles_null_1g]=$(size_of s1g.log) [singles_dd_1g]=$(size_of s1g.log)
  [velta_1m]=$(size_of r1m.log) [velta_100m]=$(size_of r100m.log) [dd_100m]=$(size_of r100m.log) [velta_10g]=$(size_of r10g.log)
  [pipe_100m]=$("$gen" --bytes 100M | wc -c) [pipe_1g]=$(size_of r1g.log) [pipe_10g]=$bytes_10g
  [unsorted_1g]=$(size_of u1g.log) [sort_1g]=$(size_of u1g.log)
  [unsorted_many_1g]=$(size_of m1g.log) [sort_many_1g]=$(size_of m1g.log)
  [unsorted_even_1g]=$(size_of e1g.log) [unsorted_thousand_1g]=$(size_of k1g.log)
)

# median COLUMN FILE: the median of one column (1 time, 2 peak KiB).
median() { cut -d' ' -f"$1" "$2" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
seconds() { awk -v us="$(median 1 "$times/$1")" 'BEGIN {printf "%.3f", us / 1e6}'; }
mbps() { awk -v us="$(median 1 "$times/$1")" -v b="${input[$1]}" 'BEGIN {printf "%.0f", b / us}'; }
# pair_ratio A B: the median over the rounds of time(A) / time(B).
pair_ratio() {
  paste -d' ' "$times/$1" "$times/$2" | awk '{print $1 / $3}' | sort -n |
    awk '{v[NR] = $1} END {printf "%.3f", v[int((NR + 1) / 2)]}'
}
# median_ratio A B: median time(A) / median time(B), for commands run a
# different number of times a round.
median_ratio() {
  awk -v a="$(median 1 "$times/$1")" -v b="$(median 1 "$times/$2")" 'BEGIN {printf "%.2f", a / b}'
}
ns_per_byte() { awk -v us="$(median 1 "$times/$1")" -v b="${input[$1]}" 'BEGIN {printf "%.3f", us * 1e3 / b}'; }

declare -A what=(
  [velta_1g]="velta -v <1 GB log >/dev/null" [dd_1g]="dd bs=10000, 1 GB log"
  [wc_1g]="wc -l, 1 GB log" [mawk_1g]="mawk -f bench/aggregate.awk, 1 GB log"
  [gawk_1g]="gawk -f bench/aggregate.awk, 1 GB log"
  [singles_1g]="velta -v, 1 GB, a new command every line, | cat"
  [singles_null_1g]="velta -v, 1 GB, a new command every line, >/dev/null"
  [singles_dd_1g]="velta -v, 1 GB, a new command every line, | dd bs=1M"
  [velta_1m]="velta -v <1 MB log" [velta_100m]="velta -v <100 MB log"
  [dd_100m]="dd bs=10000, 100 MB log"
  [velta_10g]="velta -v <10 GB log on disk"
  [pipe_100m]="generator | velta -v, 100 MB" [pipe_1g]="generator | velta -v, 1 GB"
  [pipe_10g]="generator | velta -v, 10 GB"
  [unsorted_1g]="velta -u -v <1 GB log shuffled"
  [sort_1g]="sort -S 200M | velta -v, 1 GB log shuffled"
  [unsorted_many_1g]="velta -u -v <1 GB of 1,000,000 commands shuffled"
  [sort_many_1g]="sort -S 200M | velta -v, the same"
  [unsorted_even_1g]="velta -u -v <1 GB of 1,000,000 commands, equal shares"
  [unsorted_thousand_1g]="velta -u -v <1 GB of 1,000 commands, equal shares"
)
cases=(velta_1g dd_1g wc_1g "${awks[@]/%/_1g}" singles_1g singles_null_1g singles_dd_1g velta_1m velta_100m dd_100m velta_10g pipe_100m
  pipe_1g pipe_10g unsorted_1g sort_1g unsorted_many_1g sort_many_1g unsorted_even_1g unsorted_thousand_1g)

echo
echo "$runs rounds, medians; $(nproc) CPUs; $(uname -sr)"
echo
printf '| %-58s | %13s | %9s | %8s | %13s |\n' command "input bytes" "median s" "MB/s" "peak RSS KiB"
printf '|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..60})" "---------------:" "----------:" \
  "---------:" "---------------:"
for c in "${cases[@]}"; do
  printf '| %-58s | %13s | %9s | %8s | %13s |\n' "${what[$c]}" "${input[$c]}" "$(seconds "$c")" \
    "$(mbps "$c")" "$(median 2 "$times/$c")"
done

rss_1m=$(median 2 "$times/velta_1m")
rss_1g=$(median 2 "$times/velta_1g")
rss_10g=$(median 2 "$times/pipe_10g")
rss_max=$(cat "$times"/velta_* "$times"/pipe_* "$times"/singles_* "$times"/unsorted_1g | cut -d' ' -f2 | sort -n | tail -n 1)
rss_spread=$(printf '%s\n' "$rss_1m" "$rss_1g" "$rss_10g" | sort -n | awk 'NR == 1 {lo = $1} {hi = $1} END {print hi - lo}')
spread() { printf '%s\n' "$@" | sort -n | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.1f", (hi / lo - 1) * 100}'; }

echo
echo "Targets:"
echo "1. 1 GB log: velta / dd bs=10000 = $(pair_ratio velta_1g dd_1g) (at most 2.0; median of the" \
  "ratios of runs side by side); mawk / velta = $(median_ratio mawk_1g velta_1g) (at least 25)"
if [[ -s $times/gawk_1g ]]; then
  echo "   gawk / velta = $(median_ratio gawk_1g velta_1g)"
fi
echo "2. every line a new command: $(mbps singles_1g) MB/s of input through a pipe," \
  "$(mbps singles_null_1g) MB/s to /dev/null (at least 400)"
echo "3. peak RSS: largest $rss_max KiB (at most 4096); 1 MB $rss_1m, 1 GB $rss_1g," \
  "10 GB piped $rss_10g KiB: spread $rss_spread KiB (at most 256)"
echo "4. ns per input byte, piped from the generator (its time included): 100 MB $(ns_per_byte pipe_100m)," \
  "1 GB $(ns_per_byte pipe_1g), 10 GB $(ns_per_byte pipe_10g): spread" \
  "$(spread "$(ns_per_byte pipe_100m)" "$(ns_per_byte pipe_1g)" "$(ns_per_byte pipe_10g)") % (at most 15)"
echo "   from files in memory: 100 MB $(ns_per_byte velta_100m), 1 GB $(ns_per_byte velta_1g): spread" \
  "$(spread "$(ns_per_byte velta_100m)" "$(ns_per_byte velta_1g)") % (dd bs=10000: $(ns_per_byte dd_100m)" \
  "and $(ns_per_byte dd_1g), $(spread "$(ns_per_byte dd_100m)" "$(ns_per_byte dd_1g)") %); from the 10 GB" \
  "file on disk $(ns_per_byte velta_10g)"

echo "5. -u on the shuffled 1 GB log: velta -u / velta -v on the sorted log = $(median_ratio unsorted_1g velta_1g)" \
  "(at most 1.3); the sort pipeline / velta -u = $(pair_ratio sort_1g unsorted_1g) (at least 10)"
echo "6. -u on 1,000,000 commands: velta -u / the sort pipeline = $(pair_ratio unsorted_many_1g sort_many_1g)" \
  "(at most 0.5); peak RSS $(median 2 "$times/unsorted_many_1g") KiB (at most 140 MB)"
echo "7. -u on 1,000,000 commands of equal shares / on 1,000 = $(pair_ratio unsorted_even_1g unsorted_thousand_1g)" \
  "(at most 4)"

# The floor: each shape's time over dd bs=10000 of a log of the same size,
# the median of the ratios where they run side by side the same number of
# times, else of the medians.
echo
echo "Against dd bs=10000 of the 1 GB log:"
echo "8. the sorted log: velta -v / dd = $(pair_ratio velta_1g dd_1g) (at most 1.3)"
echo "9. the shuffled log: velta -u -v / dd = $(median_ratio unsorted_1g dd_1g) (at most 1.45)"
echo "10. a new command every line: velta -v >/dev/null / dd = $(median_ratio singles_null_1g dd_1g)" \
  "(at most 2.8); velta -v | dd bs=1M / dd = $(median_ratio singles_dd_1g dd_1g) (at most 5.0);" \
  "velta -v | cat / dd = $(median_ratio singles_1g dd_1g)"

if [[ -n $other ]]; then
  echo
  echo "This build beside $other, the same commands alternating in the same rounds:"
  echo
  printf '| %-58s | %9s | %9s | %9s |\n' command "this s" "other s" "this/other"
  printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..60})" "----------:" "----------:" "----------:"
  for c in "${cases[@]}"; do
    [[ -s $times/other_$c ]] || continue
    printf '| %-58s | %9s | %9s | %9s |\n' "${what[$c]}" "$(seconds "$c")" "$(seconds "other_$c")" \
      "$(pair_ratio "$c" "other_$c")"
  done
fi
