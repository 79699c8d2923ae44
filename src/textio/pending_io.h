// What a stream step leaves for the run to act on: the error number of a
// failed step, or InterruptPending when a read or write request saw a Ctrl-C,
// with the stream whose step it was. Errors are values here: a step never
// ends the run itself, it stores its failure, and while anything is pending
// every stream step does nothing at all. The one check after the step
// (CheckIo) turns what is pending into the end of the run. The end of the run
// looks at what is pending before it writes or clears anything, and a check
// made for another stream's step names the stream that failed, so a check
// that is missed delays an error but never loses it nor blames another stream.
#pragma once

#include <cstdint>

namespace velta {

// A file that stored fewer bytes than it was handed is full.
inline constexpr int ErrorShortWrite = 101;

// A pipe or device that took none of the bytes it was handed and told no
// error would take none however often it is asked.
inline constexpr int ErrorWriteTookNothing = 102;

// The exit code of a run that a Ctrl-C ended.
inline constexpr int ExitInterrupted = 255;

// Not an error number of the operating system, which are all positive.
inline constexpr int InterruptPending = -1;

// The streams whose steps can leave something pending.
enum class IoStream : std::uint8_t { None, Input, Output, Console };

// 0 when nothing is pending.
extern int pendingIoError;
// The stream whose step left pendingIoError; None when nothing is pending.
extern IoStream pendingIoStream;

// Leaves error pending, from a step of stream.
inline void LeavePending(int error, IoStream stream) {
  pendingIoError = error;
  pendingIoStream = stream;
}

// Nothing pending any more.
inline void ClearPending() { LeavePending(0, IoStream::None); }

}  // namespace velta
