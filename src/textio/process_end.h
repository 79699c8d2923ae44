// How the process ends: the last step of every end of the run, and the end on
// a Ctrl-C, which the streams alone carry out.
#pragma once

namespace velta {

// The one hook on the process end. Tests and fuzzers that run the program
// in-process put in their own (one that throws, say); nullptr puts back the
// default, which ends the process at once (ExitProcessNow). On Windows a
// Ctrl-C can end the run from the console handler's thread (system_io.h), so
// an end that throws is only for runs that no Ctrl-C meets.
using ProcessEnd = void (*)(int exitCode);
void SetProcessEnd(ProcessEnd end);

// Ends the process with exitCode through the hook.
[[noreturn]] void EndProcess(int exitCode);

// A Ctrl-C: writes out the buffered report, which then holds whole lines,
// and ends the process with exit code 255 and no message, nor notes on the
// input's traps. Whatever was pending is dropped.
[[noreturn]] void EndOnInterrupt();

}  // namespace velta
