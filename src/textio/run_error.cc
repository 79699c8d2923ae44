/*
 * Brings a run to its end: buffered report first, then any error line, then the exit through a
 * replaceable hook. The error line goes around the report buffer, so it must follow the write-out
 * to land after the report text.
 */
#include "textio/run_error.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "textio/text_stream.h"

namespace velta {

int pendingIoError = 0;

namespace {

ProcessEnd processEnd = nullptr;

char HexDigitChar(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

// Straight to fd 1, bypassing the report buffer; failures are ignored.
void WriteUnbuffered(const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t put = write(STDOUT_FILENO, bytes, size);
    // A signal that came before any byte moved is no failure, so the same bytes are tried again.
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
}

}  // namespace

// Fills exactly 9 characters and adds no terminator; site 0x0061 shifts by 12, 8, 4 and 0 to give
// 0, 0, 6, 1.
void FormatLocation(ErrorSite site, char out[9]) {
  unsigned value = static_cast<unsigned>(site);
  const char fixed[5] = {'0', '0', '0', '0', ':'};
  for (int i = 0; i < 5; ++i) out[i] = fixed[i];
  for (int i = 0; i < 4; ++i) out[5 + i] = HexDigitChar(value >> (12 - 4 * i));
}

void SetProcessEnd(ProcessEnd end) { processEnd = end; }

void EndProcess(int exitCode) {
  if (processEnd != nullptr) processEnd(exitCode);
  std::_Exit(exitCode);
}

void EndProgram(int exitCode) {
  WriteOut(outputStream);
  // Checked only after the write-out, which may itself be the step that fails.
  if (pendingIoError != 0) RunError(pendingIoError, ErrorSite::FinalWriteOut);
  EndProcess(exitCode);
}

void RunError(int errorNumber, ErrorSite site) {
  // The report written so far goes out first, a partly written line included.
  pendingIoError = 0;
  WriteOut(outputStream);
  pendingIoError = 0;

  char line[] = "Runtime error NNN at SSSS:LLLL.\r\n";
  // Three digits fit the line, so 1005 would show as 005.
  unsigned shown = static_cast<unsigned>(errorNumber) % 1000;
  line[14] = static_cast<char>('0' + shown / 100);
  line[15] = static_cast<char>('0' + shown / 10 % 10);
  line[16] = static_cast<char>('0' + shown % 10);
  FormatLocation(site, line + 21);
  WriteUnbuffered(line, sizeof line - 1);
  EndProcess(errorNumber);
}

}  // namespace velta
