/*
 * Replaces the process end with a throw, so that a run unwinds to its caller, which catches the
 * exit code and lives on.
 */
#include "support/in_process_run.h"

#include <memory>

#include "driver/report_run.h"
#include "run_end/run_end.h"
#include "textio/text_stream.h"

namespace velta::testing {

namespace {

struct RunEnded {
  int exitCode;
};
void ThrowRunEnded(int exitCode) { throw RunEnded{exitCode}; }

}  // namespace

int RunReportInProcess(RequestSeam seam, std::vector<const char*> args) {
  ResetStreamsForTesting();
  ScopedRequestSeam played(seam);
  SetProcessEnd(ThrowRunEnded);
  args.insert(args.begin(), "velta");
  args.push_back(nullptr);
  auto run = std::make_unique<RunState>();
  // Stays -1 when RunReport returns without reaching the process end.
  int exitCode = -1;
  try {
    // OpenStandardStreams less the signal set-up.
    inputStream.Attach(StandardHandle(StandardChannel::Input));
    outputStream.Attach(StandardHandle(StandardChannel::Output));
    // The closing null is not counted: one argument makes args.size() 3 and the count passed 2.
    RunReport(*run, static_cast<int>(args.size()) - 1, args.data());
  } catch (const RunEnded& ended) {
    exitCode = ended.exitCode;
  }
  SetProcessEnd(nullptr);
  ResetStreamsForTesting();
  return exitCode;
}

}  // namespace velta::testing
