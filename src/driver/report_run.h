// One run of the program: the streams and the banner, the options, the
// headings, the one pass over standard input, and the end.
#pragma once

#include "driver/run_state.h"
#include "velta_version.h"

namespace velta {

inline constexpr const char* Banner = VELTA_BANNER;  // from CMakeLists.txt

// The exit code of a run under -c whose input earned a note on the console.
// No other end of velta gives it: no system error number is 225 (those of
// Linux stop below 134, and Windows has none of that value), and the
// program's own are 101, 102, 200 to 215, 230 and 255.
inline constexpr int ExitNotClean = 225;

// Runs the whole program on the standard streams, which OpenStandardStreams
// has opened, in run, which is fresh (as a RunState is made) and stays alive
// to the process end. Never returns: the run ends through EndProgram or
// RunError. Under -c a run that reaches its end with a note on the input's
// traps ends with ExitNotClean instead of 0; the report and the console are
// those of the run without -c.
[[noreturn]] void RunReport(RunState& run, int argc, const char* const* argv);

}  // namespace velta
