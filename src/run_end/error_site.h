// The run-time error numbers of the program's own checks and the sites a run
// can stop at (the streams' own numbers, 101 and 102, are the text layer's:
// textio/pending_io.h). A site is printed as the location "0000:" + four hex
// digits, so that a user's error line tells a maintainer which step failed.
#pragma once

#include <cstdint>

#include "textio/pending_io.h"

namespace velta {

inline constexpr int ErrorDivisionByZero = 200;
// Memory that the run asked for could not be had (-u's key table).
inline constexpr int ErrorOutOfMemory = 203;
inline constexpr int ErrorNumberOverflow = 205;
inline constexpr int ErrorIntegerRange = 207;
inline constexpr int ErrorRunsOverflow = 215;
// An unsorted log (-u) with more distinct keys than the key table holds.
inline constexpr int ErrorTooManyKeys = 230;

// The exit code of a run under -c whose input earned a note on the console.
// No other end of velta gives it: the error numbers of Linux stop below 134,
// and the program's own are 101, 102, 200 to 230 and 255.
inline constexpr int ExitNotClean = 225;

// The exit code of a run that -c was given to and that ended at a bad option
// with the usage text: the options were not understood, and nothing was read.
// Without -c such a run exits with 0.
inline constexpr int ExitOptionsNotUnderstood = 224;

// The values are stable: add new ones, never renumber.
enum class ErrorSite : std::uint16_t {
  OpenConsole = 0x0001,
  SetOutputBuffer = 0x0002,
  SetInputBuffer = 0x0003,
  Banner = 0x0004,
  UsageText = 0x0005,
  Headings = 0x0010,
  FirstAtEnd = 0x0020,
  FirstReadLine = 0x0021,
  NextAtEnd = 0x0022,
  NextReadLine = 0x0023,
  GroupLine = 0x0030,
  FinalWriteOut = 0x0040,
  Add = 0x0050,
  Multiply = 0x0052,
  Divide = 0x0053,
  TruncateToInteger = 0x0060,
  RunsSum = 0x0061,
  // A failed step of a stream that a check made for another step found, or
  // the end of the run: its stream is known, not the step.
  LateConsole = 0x0006,
  LateInput = 0x0024,
  LateOutput = 0x0041,
  KeyTableFull = 0x0070,
  KeyTableMemory = 0x0071,
  KeyOrderMemory = 0x0072,
};

// The stream whose step a site checks; None for the arithmetic and the key
// table, whose numbers are the program's own.
IoStream StreamOfSite(ErrorSite site);

// The site of a failed step of stream found later than the check after it.
ErrorSite LateSiteOf(IoStream stream);

// What ends a run with a run-time error: its number and where.
struct RunFault {
  int errorNumber;
  ErrorSite site;
};

// The 9-character location text of a site, e.g. "0000:0030".
void FormatLocation(ErrorSite site, char out[9]);

}  // namespace velta
