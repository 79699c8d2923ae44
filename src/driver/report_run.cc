#include "driver/report_run.h"

#include <string_view>

#include "driver/group_writer.h"
#include "driver/options.h"
#include "driver/sorted_pass.h"
#include "driver/unsorted_pass.h"
#include "number/text_buffer.h"
#include "records/record_layout.h"
#include "report/headings.h"
#include "run_end/run_end.h"
#include "run_end/run_traps.h"
#include "textio/text_stream.h"

namespace velta {

namespace {

void WriteConsoleLine(std::string_view text, ErrorSite site) {
  WriteLine(consoleStream, text);
  CheckIo(site);
}

// Reads the options; after a bad one, shows the usage text and ends the run,
// which under -c (wherever it stands) fails: no log was read.
void ParseOptions(Options& options, int argc, const char* const* argv) {
  OptionsResult result = ReadOptions(argc, argv);
  if (!result.badOption) {
    options = result.options;
    return;
  }
  WriteConsoleLine("", ErrorSite::UsageText);
  WriteLine(consoleStream, [&result](TextBuffer& line) {
    line.Append(BadOptionPrefix);
    line.Append(result.badParameter);
  });
  CheckIo(ErrorSite::UsageText);
  for (std::string_view line : UsageTail) WriteConsoleLine(line, ErrorSite::UsageText);
  EndProgram(result.checkAsked ? ExitOptionsNotUnderstood : 0);
}

void WriteHeadings(const Options& options) {
  if (options.noHeadings) return;
  for (std::string_view line : HeadingsOf(ReportFormOf(options).layout)) {
    WriteLine(outputStream, line);
    CheckIo(ErrorSite::Headings);
  }
}

void StartUp(RunState& run, int argc, const char* const* argv) {
  OpenConsole(consoleStream);
  CheckIo(ErrorSite::OpenConsole);
  outputStream.UseBuffer(run.outputBuffer, StreamBufferSize);
  CheckIo(ErrorSite::SetOutputBuffer);
  inputStream.UseBuffer(run.inputBuffer, StreamBufferSize);
  CheckIo(ErrorSite::SetInputBuffer);
  WriteConsoleLine(Banner, ErrorSite::Banner);
  ParseOptions(run.options, argc, argv);
  if (run.options.failOnTraps) inputStream.ReadOnAfterEndMark();
  outputStream.SetLineEnd(LineEndOf(ReportFormOf(run.options).layout));
  WriteHeadings(run.options);
}

// The pass over the input, from its first line; an input that ends before
// its first line holds no record at all.
void RunPass(RunState& run) {
  if (run.options.unsortedInput) {
    RunUnsortedPass(run);
  } else {
    RunSortedPass(run);
  }
}

}  // namespace

void RunReport(RunState& run, int argc, const char* const* argv) {
  runTraps = RunTraps();
  StartUp(run, argc, argv);
  RunPass(run);
  bool notClean = run.options.failOnTraps && AnyTrapMet();
  EndProgram(notClean ? ExitNotClean : 0);
}

}  // namespace velta
