// The pass over a sorted log: consecutive lines with the same key form a
// group, written as soon as the first line of the next group has been read.
#pragma once

#include "driver/run_state.h"

namespace velta {

// From the input's first line to its end: the groups, then "**others" under
// -j. An input with no line has no group. The first failure ends the run.
void RunSortedPass(RunState& run);

}  // namespace velta
