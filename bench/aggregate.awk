# The same sums as `velta -v` in awk, as a yardstick for the speed of one pass:
#   LC_ALL=C mawk -f bench/aggregate.awk <LOG >REPORT
# Fixed columns: key 1-12, time hh:mm:ss.cc 32-42, hex counts 44-47, 49-52 and
# 54-57, run count 59-63 on a line longer than 58 bytes. Every sum is weighted
# by the count; the runs get the count truncated. Standard layout, CR LF line
# ends. printf rounds from the double, so a last digit may differ from velta.
# Tuned as a fair yardstick, for logs as the generator writes them (CR LF,
# digits in the times, upper-case hex): CR LF as the record separator, one
# look-up for each hex field and one for mm:ss. Under mawk that is 95 MB/s
# here, against 63 MB/s for plain substr arithmetic on every pair.
BEGIN {
  RS = "\r\n"
  digits = "0123456789ABCDEF"
  for (i = 0; i < 16; i++) {
    for (j = 0; j < 16; j++) {
      hi = substr(digits, i + 1, 1); lo = substr(digits, j + 1, 1)
      pair[hi lo] = i * 16 + j
    }
  }
  for (h in pair) for (l in pair) word[h l] = pair[h] * 256 + pair[l]
  for (i = 0; i < 100; i++) {
    for (j = 0; j < 100; j++) minsec[sprintf("%02d:%02d", i, j)] = i * 60 + j
  }
}

function report() {
  if (runs == 0) return
  printf "%10.1f %9.2f %7.0f %7.0f %7.0f %6d   %s\r\n",
         time, time / runs, reads / runs, writes / runs, misc / runs, runs, name
}

{
  n = length($0)
  key = substr($0, 1, 12)
  if (key != name || NR == 1) {
    if (NR > 1) report()
    name = key; time = reads = writes = misc = runs = 0
  }
  count = n > 58 ? substr($0, 59, (n < 63 ? n : 63) - 58) + 0 : 1
  time += (substr($0, 32, 2) * 3600 + minsec[substr($0, 35, 5)] \
           + substr($0, 41, 2) / 100) * count
  runs += int(count)
  reads += word[substr($0, 44, 4)] * count
  writes += word[substr($0, 49, 4)] * count
  misc += word[substr($0, 54, 4)] * count
}

END { if (NR > 0) report() }
