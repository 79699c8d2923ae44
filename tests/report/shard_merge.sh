#!/usr/bin/env bash
# Summaries of shards merge into the report of the whole log: a log cut into
# 4 and into 16 shards with split, each shard summarised with -c -u -s, the
# summaries concatenated, sorted by columns 1-12 and reported, gives every
# command the runs of the one-pass report. One command runs millions of times
# in every shard, far past the five characters of a summary line's run count.
#
#   shard_merge.sh VELTA
. "$(dirname "$0")/../lib.sh"
usage 1 VELTA "$@"
velta=$(realpath "$1")
cd "$scratch"

# 60 commands, each a block of lines; BIG's 40000 lines stand for 50 runs each, the
# others for one run or a few. CR LF line ends.
awk 'BEGIN {
  for (c = 0; c < 60; c++) {
    name = (c == 30) ? "BIG" : sprintf("CMD%03d", c)
    lines = (c == 30) ? 40000 : 1 + (c * 37) % 900
    for (i = 0; i < lines; i++) {
      line = sprintf("%-12s carried text 1234 00:00:%02d.%02d %04X %04X %04X",
                     name, i % 60, (i * 7) % 100, i % 65536, (i * 3) % 65536, c)
      if (c == 30) line = line " 50"
      else if (i % 5 == 0) line = line " " (i % 4) + 1
      printf "%s\r\n", line
    }
  }
}' >whole.log

# Name and runs of every command of a report without headings, in name
# order: the merge sorts the commands by name, the log need not be.
runs_of() { tr -d '\r' <"$1" | awk '{ print $NF, $(NF - 1) }' | LC_ALL=C sort; }

"$velta" -v <whole.log 2>/dev/null >one-pass.report
runs_of one-pass.report >expected

failures=0
for shards in 4 16; do
  rm -f shard.* ./*.sum
  split -n "l/$shards" whole.log shard.
  # As the README's recipes: -u, since BIG does not sort where it stands; a
  # shard with a trap fails; a summary gets its name only once complete.
  for shard in shard.*; do
    "$velta" -c -u -s <"$shard" 2>/dev/null >"$shard.new" && mv "$shard.new" "$shard.sum"
  done
  cat shard.*.sum | LC_ALL=C sort -s -t '\0' -k1.1,1.12 >all.sum
  "$velta" -c -v <all.sum 2>/dev/null >merged.report
  runs_of merged.report >actual
  if ! cmp -s expected actual; then
    echo "FAIL: $shards shards: runs differ from the one-pass report:"
    diff expected actual | head -n 20
    failures=$((failures + 1))
  fi
done

# The shape of the case: BIG ran 2 million times, more than 100000 a shard.
if ! grep -qx 'BIG 2000000' expected; then
  echo "FAIL: BIG's runs in the one-pass report:"
  grep '^BIG ' expected || true
  failures=$((failures + 1))
fi
commands=$(wc -l <expected)
if [ "$commands" -ne 60 ]; then
  echo "FAIL: $commands commands in the one-pass report, 60 expected"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "runs of all $commands commands equal in 4 and 16 shards"
[ "$failures" -eq 0 ]
