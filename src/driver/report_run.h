// One run of the program: the streams and the banner, the options, the
// headings, the one pass over standard input, and the end.
#pragma once

#include "velta_version.h"

namespace velta {

inline constexpr const char* Banner = VELTA_BANNER;  // from CMakeLists.txt

// Runs the whole program on the standard streams, which OpenStandardStreams
// has opened. Never returns: the run ends through EndProgram or RunError.
[[noreturn]] void RunReport(int argc, const char* const* argv);

}  // namespace velta
