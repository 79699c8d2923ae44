// The one place where a run ends, in one of three ways: EndProgram at the end
// of the input (or after the usage text), EndWithRunError after a failed step,
// and EndOnInterrupt on a Ctrl-C. A failed stream step stores its error number
// in pendingIoError and a Ctrl-C seen by a read or write request stores
// InterruptPending (textio/pending_io.h); the CheckIo after the step ends the
// run accordingly. Every other failure reaches here as a RunFault value.
#pragma once

#include "run_end/error_site.h"
#include "textio/pending_io.h"

namespace velta {

// Ends the run when a stream step left something pending; returns otherwise.
inline void CheckIo(ErrorSite site);

// Writes out the buffered report (whole lines: a line joins the bytes waiting
// only once it is built), then the line "Runtime error NNN at SSSS:LLLL."
// CR LF straight to standard output (run_end/error_line.h), then to the
// console the error in words (run_end/error_words.h) and the notes on the
// input's traps, and ends the process with the exit code that the line shows:
// the error number, or a system's number moved out of the way of velta's own
// codes (run_end/exit_code.h).
[[noreturn]] void EndWithRunError(RunFault fault);

// Writes out what standard output still holds, then the notes on the input's
// traps to the console (one line for each kind met, none for a clean log),
// and ends the process with exitCode. A failed final write-out is a run-time
// error, never a silent exit 0; a Ctrl-C seen before the end (while the final
// write-out waits on a full pipe, say) ends it with 255 like every other
// Ctrl-C, without notes.
[[noreturn]] void EndProgram(int exitCode);

// A Ctrl-C: writes out the buffered report, which then holds whole lines,
// and ends the process with exit code 255 and no message, nor notes on the
// input's traps. Whatever was pending is dropped. The steps are the streams'
// (EndStreamsOnInterrupt, textio/text_stream.h), which the Windows console
// handler takes too; the process ends here through EndProcess.
[[noreturn]] void EndOnInterrupt();

// CheckIo's way out: the end that the pending state calls for.
[[noreturn]] void EndOnPendingStep(ErrorSite site);

// The one hook on the process end, the last step of every end above. Tests
// and fuzzers that run the program in-process put in their own; nullptr puts
// back the default, which ends the process at once (ExitProcessNow). A
// Ctrl-C that a Windows console handler gives up on ends the process from the
// handler's thread without it (textio/system_io.h).
using ProcessEnd = void (*)(int exitCode);
void SetProcessEnd(ProcessEnd end);

// Ends the process with exitCode through the hook.
[[noreturn]] void EndProcess(int exitCode);

inline void CheckIo(ErrorSite site) {
  if (pendingIoError != 0) [[unlikely]]
    EndOnPendingStep(site);
}

}  // namespace velta
