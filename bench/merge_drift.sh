#!/usr/bin/env bash
# How far merged summaries drift from the one-pass report, with -s and with
# -x: the generator's log dealt out line by line to 8 machines (each
# summarised, the summaries merged), and to 30 days (a running total carried
# from day to day). Each merged report is compared with the report of the
# whole log: report lines that differ, the largest drift of a command's time
# total and of its average calls, and the drift of the grand total time.
#
#   bench/merge_drift.sh VELTA VELTA_LOGGEN [BYTES]
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 VELTA VELTA_LOGGEN [BYTES]" >&2
  exit 2
fi
velta=$(realpath "$1")
loggen=$(realpath "$2")
bytes=${3:-32M}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

sort_by_key() { LC_ALL=C sort -s -t '\0' -k1.1,1.12; }

"$loggen" --bytes "$bytes" >whole.log
"$velta" -v <whole.log 2>/dev/null >one-pass.report

# Line n of the log goes to part n modulo PARTS: every part is sorted and
# sees the same mix of commands.
deal() {
  rm -rf parts && mkdir parts
  awk -v parts="$1" '{ printf "%s\n", $0 > sprintf("parts/%02d.log", NR % parts) }' whole.log
}

# Compares a merged report with the one-pass report by command name.
compare() {
  awk -v label="$1" '
    function name(   n) { n = substr($0, 55); sub(/\r$/, "", n); return n }
    FNR == NR { total[name()] = $1; line[name()] = $0; grand += $1; next }
    {
      n = name(); lines++
      if ($0 != line[n]) differ++
      d = $1 - total[n]; if (d < 0) d = -d
      if (d > worst) { worst = d; worstName = n }
      r = total[n] != 0 ? d / total[n] : 0
      if (r > worstRel) { worstRel = r; relName = n; relRef = total[n]; relGot = $1 }
      merged += $1
    }
    END {
      if (worst == 0) {
        printf "%-16s %4d of %4d lines differ; every time total equal; grand total %+.4f %%\n",
          label, differ, lines, 100 * (merged - grand) / grand
        exit
      }
      printf "%-16s %4d of %4d lines differ; time totals: worst %.1f s (%s), worst %.1f s as %.1f s (%+.2f %%, %s); grand total %+.4f %%\n",
        label, differ, lines, worst, worstName, relRef, relGot,
        relRef != 0 ? 100 * (relGot - relRef) / relRef : 0, relName, 100 * (merged - grand) / grand
    }' one-pass.report "$2"
}

for option in -s -x; do
  deal 8
  for part in parts/*.log; do "$velta" "$option" <"$part" 2>/dev/null >"$part.sum"; done
  cat parts/*.sum | sort_by_key | "$velta" -v 2>/dev/null >machines.report
  compare "8 machines, $option" machines.report

  deal 30
  : >total.sum
  for day in parts/*.log; do
    cat total.sum "$day" | sort_by_key >next.log
    "$velta" "$option" <next.log 2>/dev/null >next.sum
    mv next.sum total.sum
  done
  "$velta" -v <total.sum 2>/dev/null >days.report
  compare "30 days, $option" days.report
done
