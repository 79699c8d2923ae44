// The exit code of a run that a run-time error ends, which its error line
// shows too: one meaning for each code, whatever the system's error numbers.
#pragma once

#include "run_end/error_site.h"

namespace velta {

// The fault's number, but for a system error number that this system's exit
// codes could show as one of velta's own: that one is moved out of their way
// (ExitCodeOfSystemError, textio/system_io.h).
int ExitCodeOf(RunFault fault);

}  // namespace velta
