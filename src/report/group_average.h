// The average of a group's sum over its runs, as every line of the group
// writes it.
#pragma once

#include "number/number.h"
#include "records/group_totals.h"

namespace velta {

// sum / runs; totals.runs must not be 0. x / 1 is x for every sum (in range,
// and 0 or above the smallest magnitude): a group of one run, every group of
// a log of new commands, skips the division. On the 1 GB log of new commands
// the divisions took 3 % of the wall time of `velta -v | cat` (bench/run.sh
// -n 11 -b BUILD, BUILD dividing always: the "every line a new command" row's
// this/other).
inline Number Average(Number sum, const GroupTotals& totals) {
  return totals.runs == 1 ? sum : sum / Number(totals.runs);
}

}  // namespace velta
