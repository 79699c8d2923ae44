#include "run_end/run_end.h"

#include <string_view>

#include "run_end/error_line.h"
#include "run_end/error_words.h"
#include "run_end/exit_code.h"
#include "run_end/run_traps.h"
#include "textio/input_traps.h"
#include "textio/interrupt_signal.h"
#include "textio/system_io.h"
#include "textio/text_stream.h"

namespace velta {

namespace {

// The buffered report goes out, once what was pending is an end of its own;
// a failure of this write-out is left pending for the caller.
void WriteOutReport() {
  ClearPending();
  outputStream.WriteOut();
}

// A fault that a step of a stream, failed earlier and not yet checked,
// came before: the earlier failure is the one the run ends with.
RunFault EarlierFault(RunFault fault) {
  if (pendingIoError == 0) return fault;
  if (fault.errorNumber == pendingIoError && StreamOfSite(fault.site) == pendingIoStream)
    return fault;
  return RunFault{pendingIoError, LateSiteOf(pendingIoStream)};
}

// The console line that says what the error means and what to do.
void WriteErrorWords(int errorNumber, ErrorSite site) {
  char message[160];
  std::string_view systemMessage = SystemErrorMessage(errorNumber, message, sizeof message);
  WriteLine(consoleStream, [&](TextBuffer& line) {
    AppendErrorWords(line, errorNumber, site, KindOfError(errorNumber), systemMessage);
  });
}

}  // namespace

void EndWithRunError(RunFault fault) {
  if (pendingIoError == InterruptPending) EndOnInterrupt();
  fault = EarlierFault(fault);
  WriteOutReport();
  ClearPending();
  int exitCode = ExitCodeOf(fault);
  char line[ErrorLineRoom];
  WriteBypassingBuffer(FormatErrorLine(exitCode, fault.site, line));
  WriteErrorWords(fault.errorNumber, fault.site);
  WriteTrapNotes();
  EndProcess(exitCode);
}

void EndProgram(int exitCode) {
  // A step whose check was missed still ends the run as its own.
  if (pendingIoError != 0) EndOnPendingStep(LateSiteOf(pendingIoStream));
  WriteOutReport();
  // A Ctrl-C that the final write-out let through ends the run as at a read.
  if (pendingIoError == InterruptPending || InterruptStops(InterruptPoint::Read)) EndOnInterrupt();
  if (pendingIoError != 0) EndWithRunError({pendingIoError, ErrorSite::FinalWriteOut});
  WriteTrapNotes();
  EndProcess(exitCode);
}

// A check made for one stream's step that finds another's failure names the
// stream that failed.
void EndOnPendingStep(ErrorSite site) {
  if (pendingIoError == InterruptPending) EndOnInterrupt();
  if (StreamOfSite(site) != pendingIoStream) site = LateSiteOf(pendingIoStream);
  EndWithRunError({pendingIoError, site});
}

}  // namespace velta
