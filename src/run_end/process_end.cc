/*
 * Passes the end of the process through a replaceable hook.
 */
#include "run_end/run_end.h"
#include "textio/system_io.h"
#include "textio/text_stream.h"

namespace velta {

namespace {

ProcessEnd processEnd = nullptr;

}  // namespace

void SetProcessEnd(ProcessEnd end) { processEnd = end; }

void EndProcess(int exitCode) {
  if (processEnd != nullptr) processEnd(exitCode);
  // Reached too when a hook returns, so that EndProcess never does.
  ExitProcessNow(exitCode);
}

void EndOnInterrupt() { EndStreamsOnInterrupt(EndProcess); }

}  // namespace velta
