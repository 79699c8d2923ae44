# Sums a report written with -v (the standard layout, no headings) into the
# totals that stress_log writes, in the same form, so the two files can be
# compared with cmp. Fields: time sum, average time, reads, writes, misc,
# runs, name. The time sums of a stress log are whole or half seconds, so
# their one decimal is exact; the count averages are whole numbers.
BEGIN { M = 1000000007 }
{
  runs = $6
  split($1, part, ".")
  tenths = part[1] * 10 + part[2]
  group = substr($7, 2) + 0
  groups++
  R += runs
  T += tenths
  reads += $3 * runs
  writes += $4 * runs
  misc += $5 * runs
  RG = (RG + (group % M) * runs) % M
  TG = (TG + (group % M) * (tenths % M)) % M
}
END {
  printf "groups %.0f\nruns %.0f\ntenths %.0f\nreads %.0f\nwrites %.0f\nmisc %.0f\n", groups, R, T, reads, writes, misc
  printf "runs_by_group %.0f\ntenths_by_group %.0f\n", RG, TG
}
