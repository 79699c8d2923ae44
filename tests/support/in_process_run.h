// The whole program in this process, as main runs it, for the tests that
// play its handles through the request seam.
#pragma once

#include <vector>

#include "textio/request_seam.h"

namespace velta::testing {

// Runs the program with args (without the program's name) on fresh streams,
// every request through seam, less the signal set-up, which this process
// keeps; the exit code. The streams are reset before and after.
int RunReportInProcess(RequestSeam seam, std::vector<const char*> args);

}  // namespace velta::testing
