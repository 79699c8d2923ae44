// The one place where a run ends, in one of three ways: EndProgram at the end
// of the input (or after the usage text), RunError after a failed step, and
// the end on a Ctrl-C (EndOnInterrupt, textio/process_end.h). A failed stream
// step stores its error number in pendingIoError and a Ctrl-C seen by a read
// or write request stores InterruptPending; the CheckIo after the step ends
// the run accordingly. Arithmetic failures call RunError at once.
#pragma once

#include "run_end/error_site.h"
#include "textio/pending_io.h"
#include "textio/process_end.h"

namespace velta {

// Ends the run when a stream step left something pending; returns otherwise.
inline void CheckIo(ErrorSite site);

// Writes out the buffered report (whole lines: a line joins the bytes waiting
// only once it is built), then the line "Runtime error NNN at SSSS:LLLL."
// CR LF straight to standard output, then to the console the error in words
// (run_end/error_words.h) and the notes on the input's traps, and ends the
// process with errorNumber as exit code. Inside a
// DeferRunErrors scope it throws a DeferredRunError instead.
[[noreturn]] void RunError(int errorNumber, ErrorSite site);

// A run-time error of the arithmetic (200, 205, 207, 215) put off for later:
// a pass over an unsorted log keeps each key's first one and reads on, since
// a key that sorts before it may still fail.
struct DeferredRunError {
  int errorNumber;
  ErrorSite site;
};

// While one is alive, RunError throws. A failed stream step is never put off.
class DeferRunErrors {
 public:
  DeferRunErrors();
  ~DeferRunErrors();
  DeferRunErrors(const DeferRunErrors&) = delete;
  DeferRunErrors& operator=(const DeferRunErrors&) = delete;
};

// Writes out what standard output still holds, then the notes on the input's
// traps to the console (one line for each kind met, none for a clean log),
// and ends the process with exitCode. A failed final write-out is a run-time
// error, never a silent exit 0; a Ctrl-C seen before the end (while the final
// write-out waits on a full pipe, say) ends it with 255 like every other
// Ctrl-C, without notes.
[[noreturn]] void EndProgram(int exitCode);

// CheckIo's way out: the end that the pending state calls for.
[[noreturn]] void EndOnPendingStep(ErrorSite site);

inline void CheckIo(ErrorSite site) {
  if (pendingIoError != 0) [[unlikely]]
    EndOnPendingStep(site);
}

}  // namespace velta
