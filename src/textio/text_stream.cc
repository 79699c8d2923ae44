/*
 * Keeps the three streams and the one pending error they share. OpenStandardStreams prepares the
 * process before it attaches input and output; the console is opened by a separate call.
 */
#include "textio/text_stream.h"

#include "textio/interrupt_signal.h"
#include "textio/system_io.h"

namespace velta {

int pendingIoError = 0;
IoStream pendingIoStream = IoStream::None;

InputStream inputStream;
OutputStream outputStream;
OutputStream consoleStream;

void OpenStandardStreams() {
  PrepareProcess();
  inputStream.Attach(StandardHandle(StandardChannel::Input));
  outputStream.Attach(StandardHandle(StandardChannel::Output));
}

void OpenConsole(OutputStream& stream) {
  SystemHandle console = StandardHandle(StandardChannel::Error);
  // Checked before Attach, so a closed standard error is known at opening, not at the first write.
  if (int error = HandleError(console); error != 0) {
    LeavePending(error, IoStream::Console);
    stream.Close();
    return;
  }
  stream.Attach(console, LineEndWriteOut::Always, IoStream::Console);
}

void EndStreamsOnInterrupt(ProcessExit exit) {
  ClearPending();
  // Whatever becomes of this write-out, the exit code stays 255.
  outputStream.WriteOut();
  exit(ExitInterrupted);
  ExitProcessNow(ExitInterrupted);
}

void ResetStreamsForTesting() {
  inputStream = InputStream();
  outputStream = OutputStream();
  consoleStream = OutputStream();
  ClearPending();
  interruptCount = 0;
}

}  // namespace velta
