// The pass over a log in any order (-u): every line is added to its key's
// entry wherever it stands, and the groups are written at the end of the
// input, in key order, as the sorted log gives them.
#pragma once

#include "driver/run_state.h"

namespace velta {

// From the input's first line to its end, then the groups in key order and
// "**others" under -j. Up to run.unsortedPlainKeys distinct keys are looked
// up plainly. The first failed key ends the run, after the groups before it.
void RunUnsortedPass(RunState& run);

}  // namespace velta
