// Run-time errors and the program's end. A failed stream step stores its error
// number in pendingIoError; the CheckIo after the step turns it into the
// run-time error line "Runtime error NNN at SSSS:LLLL." on standard output and
// the error number as exit code. Arithmetic failures stop the run at once.
#pragma once

#include <cstdint>

namespace velta {

inline constexpr int ErrorShortWrite = 101;
inline constexpr int ErrorDivisionByZero = 200;
inline constexpr int ErrorNumberOverflow = 205;
inline constexpr int ErrorIntegerRange = 207;
inline constexpr int ErrorRunsOverflow = 215;
inline constexpr int ExitInterrupted = 255;

// Where a run stopped. Each value is printed as the location "0000:" + four hex
// digits, so a user's error line tells a maintainer which step failed. The
// values are stable: add new ones, never renumber.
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
  Subtract = 0x0051,
  Multiply = 0x0052,
  Divide = 0x0053,
  TruncateToInteger = 0x0060,
  RunsSum = 0x0061,
};

// 0 when no stream failure is pending; otherwise the failed step's error number.
extern int pendingIoError;

// Stops the run with the pending error, if any; returns otherwise.
inline void CheckIo(ErrorSite site);

// Writes out the buffered report, then the run-time error line straight to
// standard output, and ends the process with errorNumber as exit code.
[[noreturn]] void RunError(int errorNumber, ErrorSite site);

// Writes out what standard output still holds and ends the process. A failed
// final write-out is a run-time error, never a silent exit 0.
[[noreturn]] void EndProgram(int exitCode);

// The 9-character location text of a site, e.g. "0000:0030".
void FormatLocation(ErrorSite site, char out[9]);

// The process end itself. Tests and fuzzers that run the program in-process
// replace it (for example with one that throws); the default is _Exit.
using ProcessEnd = void (*)(int exitCode);
void SetProcessEnd(ProcessEnd end);
[[noreturn]] void EndProcess(int exitCode);

inline void CheckIo(ErrorSite site) {
  if (pendingIoError != 0) [[unlikely]]
    RunError(pendingIoError, site);
}

}  // namespace velta
