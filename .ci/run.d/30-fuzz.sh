#!/usr/bin/env bash
# The fuzz targets, built with clang in their own build directory and run for
# 60 seconds each from the committed seed corpus. A crash, a sanitizer report
# or a failed property fails CI; the input that did it is left in
# build-fuzz/artifacts/ and its log is printed.
#
# The targets run side by side, as many at a time as the stage takes jobs
# (.ci/jobs.sh; at most four), so on two cores this takes about two minutes
# plus the build. fuzz_run, five runs of the whole program an input, takes the
# jobs the other three leave, as workers of libFuzzer's fork mode.
#
# fuzz_run's -max_len=1024: the two header bytes, a few options and some fifteen activity
# lines, enough for several groups, a single for -j, a line past the 80 bytes
# kept and the end of the stream's 128-byte opening buffer; longer inputs only
# slowed every run.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/jobs.sh

seconds=${VELTA_FUZZ_SECONDS:-60}
build=build-fuzz
targets=(fuzz_run fuzz_parse_number fuzz_text_forms fuzz_read_line)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"

rm -rf "$build/work" "$build/artifacts"
mkdir -p "$build/artifacts"
slots=$jobs
[ "$slots" -gt ${#targets[@]} ] && slots=${#targets[@]}
run_workers=$((jobs - ${#targets[@]} + 1))
[ "$run_workers" -ge 1 ] || run_workers=1

run_target() {
  local target=$1 seeds=fuzz/corpus/${1#fuzz_} extra=()
  # The whole-run target puts its own console on fd 2 during a run; libFuzzer
  # then reports through a copy of the real standard error.
  [ "$target" = fuzz_run ] && extra=(-close_fd_mask=2 -max_len=1024 -fork="$run_workers")
  mkdir -p "$build/work/$target"
  # New inputs go to the work directory; the committed seeds stay as they are.
  local rc=0
  "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
    -dict=fuzz/velta.dict -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
    "${extra[@]}" "$build/work/$target" "$seeds" >"$build/work/$target.log" 2>&1 || rc=$?
  echo "$rc" >"$build/work/$target.rc"
}

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
  run_target "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  if [ "$(cat "$build/work/$target.rc")" = 0 ]; then
    # A single process ends on a DONE line; fork mode on its last status line.
    summary=$(grep -E '^#[0-9]+([[:space:]]+DONE|:)' "$build/work/$target.log" | tail -1)
    echo "$target: ${summary:-no summary line}"
  else
    failed=1
    echo "$target FAILED; the end of its log:"
    tail -n 80 "$build/work/$target.log"
  fi
done
if ls "$build/artifacts/"* >/dev/null 2>&1; then
  echo "inputs that failed:"
  ls -l "$build/artifacts/"
  failed=1
fi
exit "$failed"
