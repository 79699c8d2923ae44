// The run-time error that each error of the records ends the run with: its
// number, and the step it stands for as the site.
#pragma once

#include "records/record_error.h"
#include "run_end/error_site.h"

namespace velta {

// error must not be None, which is no fault: given None the program stops
// (abort). OutOfMemory is the key table's growth; the key order's own
// allocation has the site KeyOrderMemory.
RunFault RunFaultOf(RecordError error);

}  // namespace velta
