#!/usr/bin/env bash
# How far merged summaries drift from the one-pass report, with -s and with
# -x: the generator's log dealt out line by line to 8 machines (each
# summarised, the summaries merged), and to 30 days (a running total carried
# from day to day). Each merged report is compared with the report of the
# whole log: report lines that differ, the largest drift of a command's time
# total and of its average calls, and the drift of the grand total time.
# Last, 8 logs of their own (seeds 1 to 8, BYTES/8 each) merged through -x
# against the one-pass report of all eight, with the commands whose exact
# time total ends in 5 hundredths: a tie at the report's printed tenth.
#
#   bench/merge_drift.sh VELTA VELTA_LOGGEN [BYTES [COMMANDS]]
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 VELTA VELTA_LOGGEN [BYTES]" >&2
  exit 2
fi
velta=$(realpath "$1")
loggen=$(realpath "$2")
bytes=${3:-32M}
commands=${4:-300}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

sort_by_key() { LC_ALL=C sort -s -t '\0' -k1.1,1.12; }

"$loggen" --bytes "$bytes" --commands "$commands" >whole.log

# Line n of the log goes to part n modulo PARTS: every part is sorted and
# sees the same mix of commands.
deal() {
  rm -rf parts && mkdir parts
  awk -v parts="$1" '{ printf "%s\n", $0 > sprintf("parts/%02d.log", NR % parts) }' whole.log
}

# Each command's exact time total in whole hundredths (each line's time times
# its run count, in integers that a double holds exactly), as KEY TAB
# HUNDREDTHS lines: the total is a tie at the report's printed tenth when it
# ends in 5.
exact_totals() {
  LC_ALL=C awk '
    { t = substr($0, 32, 11); split(t, a, /[:.]/); c = substr($0, 59, 5); sub(/\r/, "", c)
      n = (c ~ /[0-9]/) ? c + 0 : 1
      h[substr($0, 1, 12)] += (((a[1] * 60 + a[2]) * 60 + a[3]) * 100 + a[4]) * n }
    END { for (k in h) printf "%s\t%.0f\n", k, h[k] }' "$@"
}

# Compares a merged report with the one-pass report by command name; counts
# the lines that differ at a tie (exact.totals of the one-pass log).
compare() {
  awk -v label="$1" '
    # The key ends the line; a total too wide for its field moves it right.
    function name(   n) { n = $0; sub(/\r$/, "", n); return substr(n, length(n) - 11) }
    FILENAME == "exact.totals" { split($0, f, "\t"); tie[f[1]] = f[2] % 10 == 5; next }
    FILENAME == "one-pass.report" { total[name()] = $1; line[name()] = $0; grand += $1; next }
    {
      n = name(); lines++
      if ($0 != line[n]) { differ++; if (tie[n]) ties++ }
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
      printf "%-16s %4d of %4d lines differ (%d at a tie); time totals: worst %.1f s (%s), worst %.1f s as %.1f s (%+.2f %%, %s); grand total %+.4f %%\n",
        label, differ, lines, ties, worst, worstName, relRef, relGot,
        relRef != 0 ? 100 * (relGot - relRef) / relRef : 0, relName, 100 * (merged - grand) / grand
    }' exact.totals one-pass.report "$2"
}

ties() {
  awk -F '\t' '$2 % 10 == 5 { n++ } END { printf "%-16s %4d of %4d commands have an exact time total that is a tie\n", "", n, NR }' exact.totals
}

"$velta" -v <whole.log 2>/dev/null >one-pass.report
exact_totals whole.log >exact.totals
ties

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

# 8 logs of their own: mostly other commands, each group's one-pass sum made
# of millions of lines.
part=$(numfmt --from=si "$bytes")  # the generator counts K, M and G in powers of 10
part=$((part / 8))
for seed in 1 2 3 4 5 6 7 8; do
  "$loggen" --bytes "$part" --commands "$commands" --seed "$seed" >own$seed.log
  "$velta" -x <own$seed.log 2>/dev/null >own$seed.sum
done
cat own?.log | "$velta" -u -v 2>/dev/null >one-pass.report
exact_totals own?.log >exact.totals
ties
cat own?.sum | "$velta" -u -v 2>/dev/null >own.report
compare "8 own logs, -x" own.report
