#include "run_end/run_end.h"

#include <string_view>

#include "records/record_traps.h"
#include "report/report_traps.h"
#include "run_end/error_line.h"
#include "run_end/error_words.h"
#include "run_end/exit_code.h"
#include "textio/input_traps.h"
#include "textio/interrupt_signal.h"
#include "textio/system_io.h"
#include "textio/text_stream.h"

namespace velta {

namespace {

char HexDigitChar(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

// The buffered report goes out; what was pending before is dropped, and a
// failure of this write-out is left in pendingIoError for the caller.
void WriteOutReport() {
  pendingIoError = 0;
  outputStream.WriteOut();
}

// One console line for each kind of trap that the input showed, after the
// report's last byte. The exit code is the report's: a note that cannot be
// written ends the notes, and nothing more is said.
void WriteTrapNotes() {
  const InputTraps& traps = inputStream.Traps();
  for (std::size_t kind = 0; kind < TrapKindCount; ++kind) {
    const TrapTally& tally = traps.Tally(static_cast<TrapKind>(kind));
    if (tally.places == 0) continue;
    const TrapWords* words = RecordTrapWords(static_cast<TrapKind>(kind));
    if (words == nullptr) words = ReportTrapWords(static_cast<TrapKind>(kind));
    if (words == nullptr) words = StreamTrapWords(static_cast<TrapKind>(kind));
    WriteLine(consoleStream, [&](TextBuffer& line) { FormatTrapNote(line, *words, tally); });
    if (pendingIoError != 0) return;
  }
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
  WriteOutReport();
  pendingIoError = 0;
  int exitCode = ExitCodeOf(fault);
  char line[ErrorLineRoom];
  WriteBypassingBuffer(FormatErrorLine(exitCode, fault.site, line));
  WriteErrorWords(fault.errorNumber, fault.site);
  WriteTrapNotes();
  EndProcess(exitCode);
}

void FormatLocation(ErrorSite site, char out[9]) {
  unsigned value = static_cast<unsigned>(site);
  const char fixed[5] = {'0', '0', '0', '0', ':'};
  for (int i = 0; i < 5; ++i) out[i] = fixed[i];
  for (int i = 0; i < 4; ++i) out[5 + i] = HexDigitChar(value >> (12 - 4 * i));
}

void EndProgram(int exitCode) {
  WriteOutReport();
  // A Ctrl-C that the final write-out let through ends the run as at a read.
  if (pendingIoError == InterruptPending || InterruptStops(InterruptPoint::Read)) EndOnInterrupt();
  if (pendingIoError != 0) EndWithRunError({pendingIoError, ErrorSite::FinalWriteOut});
  WriteTrapNotes();
  EndProcess(exitCode);
}

void EndOnPendingStep(ErrorSite site) {
  if (pendingIoError == InterruptPending) EndOnInterrupt();
  EndWithRunError({pendingIoError, site});
}

}  // namespace velta
