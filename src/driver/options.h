// The command-line options. Parameters act strictly in order, so a later one
// can undo an earlier one: -s and -x clear -i and -j given before them, and
// the latest of -s, -x and -t decides the layout. -u and -c set a flag of
// their own and touch no other.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace velta {

struct Options {
  bool excludeIo = false;       // -i
  bool noHeadings = false;      // -v, and -s
  bool combineSingles = false;  // -j
  bool summaryFormat = false;   // -s, and -x
  bool exactSummary = false;    // -x: summary lines that read back to the totals
  bool unsortedInput = false;   // -u: groups by key over the whole log
  bool failOnTraps = false;     // -c: a log that earns a note fails the run
  bool tabSeparated = false;    // -t: the report as tab-separated values
};

// A longer parameter is cut to this many bytes before it is looked at.
inline constexpr std::size_t ParameterCapacity = 80;

struct OptionsResult {
  Options options;
  bool badOption = false;
  // Some parameter reads as -c, wherever it stands: also after a bad one,
  // which the options are not read past.
  bool checkAsked = false;
  // The bad parameter, cut to ParameterCapacity with one "-" or "/" removed.
  std::string_view badParameter;
};

// Reads argv[1..argc-1]. Every byte of code 0 to 32 inside an entry separates
// parameters too, so "-i\t-v" is two of them; there is no quoting. Stops at the
// first parameter that is not an option, having looked at every parameter's
// letter for -c.
OptionsResult ReadOptions(int argc, const char* const* argv);

// The fifteen lines written to the console after a bad option; the second one
// is "invald option: " followed by the bad parameter.
inline constexpr std::string_view BadOptionPrefix = "invald option: ";
inline constexpr std::array<std::string_view, 13> UsageTail = {
    "",
    "usage:    VELTA <INFILE >OUTFILE [options]",
    "",
    "options:  -i    exclude i/o counts",
    "          -v    exclude headings",
    "          -j    combine commands run only once",
    "          -s    produce QUARIX summary format",
    "          -u    INFILE need not be sorted",
    "          -x    produce exact QUARIX summary format",
    "          -c    fail if INFILE is not clean",
    "          -t    produce tab-separated values",
    "",
    "INFILE must be a sorted QUARIX.LOG activity file",
};

}  // namespace velta
