// What a stream step leaves for the run to act on: the error number of a
// failed step, or InterruptPending when a read or write request saw a Ctrl-C.
// While either is pending, every stream step does nothing at all; the check
// after the step (CheckIo) turns it into the end of the run.
#pragma once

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

// 0 when nothing is pending.
extern int pendingIoError;

}  // namespace velta
