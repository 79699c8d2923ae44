// The average of a group's sum over its runs, as every line of the group
// writes it.
#pragma once

#include "number/number.h"
#include "records/group_totals.h"

namespace velta {

// sum / runs; totals.runs must not be 0. x / 1 is x for every sum (in range,
// and 0 or above the smallest magnitude): a group of one run, every group of
// a log of new commands, skips the division (bench/README.md).
inline Number Average(Number sum, const GroupTotals& totals) {
  return totals.runs == 1 ? sum : PerRun(sum, totals.runs);
}

}  // namespace velta
