// One run of the program: the streams and the banner, the options, the
// headings, the one pass over standard input, and the end.
#pragma once

namespace velta {

inline constexpr const char* Banner = "VELTA v1.3 (3/6/92 WLM)";

// Runs the whole program on the standard streams, which OpenStandardStreams
// has opened. Never returns: the run ends through EndProgram or RunError.
[[noreturn]] void RunReport(int argc, const char* const* argv);

}  // namespace velta
