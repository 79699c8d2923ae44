// The program's three streams on the standard handles: the only place where
// it reads or writes bytes. Lines are read as input_stream.h says and written
// as output_stream.h says; the streams never end the program.
#pragma once

#include "textio/input_stream.h"
#include "textio/output_stream.h"
#include "textio/system_io.h"

namespace velta {

extern InputStream inputStream;
extern OutputStream outputStream;
// "The console" in this program: standard error, where the banner, the usage
// text and the notes on the input's traps go. A terminal, or a Windows
// console, that a stream writes to is HandleKind::Terminal (system_io.h).
extern OutputStream consoleStream;

// Opens inputStream on standard input and outputStream on standard output and
// prepares the process for Ctrl-C and failed requests (textio/system_io.h).
void OpenStandardStreams();

// Opens the console, which is standard error, written out at every line end.
// When it is not open the stream stays closed and pendingIoError holds the
// system's error number for it.
void OpenConsole(OutputStream& stream);

// The end of a run on Ctrl-C, the same on every system: whatever was pending
// is dropped, the buffered report, which then holds whole lines, goes out,
// and exit ends the process with ExitInterrupted (should it return, the
// process ends all the same). run_end's EndOnInterrupt passes its process
// end; the Windows console handler, which ends the run from its own thread
// when no cancel cuts a request short, passes ExitProcessNow.
[[noreturn]] void EndStreamsOnInterrupt(ProcessExit exit);

// Restores the streams and the pending state to their state before the run.
// For tests and fuzzers that run the program more than once in one process.
void ResetStreamsForTesting();

}  // namespace velta
