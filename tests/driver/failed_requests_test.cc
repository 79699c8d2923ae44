// Every read and write request that a run makes can fail: whichever one
// does, the run ends with that failure's number, an error line that names
// the check after that step, and words that name the stream that failed;
// a failure on the console after the report ends the notes without changing
// the exit code. The program runs in-process, as main runs it, on a played
// standard input and played standard output and error, through the request
// seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "driver/report_run.h"
#include "run_end/error_site.h"
#include "run_end/run_end.h"
#include "run_end/run_traps.h"
#include "support/in_process_run.h"
#include "support/line_builder.h"
#include "support/run_binary.h"
#include "textio/request_seam.h"
#include "textio/text_stream.h"

namespace velta {
namespace {

// An error number of the system with no words of its own: EIO on POSIX,
// ERROR_GEN_FAILURE on Windows (whose 5 is access denied, the words of a
// stream not open).
#ifdef _WIN32
constexpr int SomeError = 31;
#else
constexpr int SomeError = 5;
#endif

// The played handles: standard input as blocks in order (a block of no
// bytes ends the data), the kind of standard output, and which write request
// of standard output or error fails (counted from 1, 0 for none).
struct Played {
  std::vector<std::string> blocks;
  std::size_t failingRead = 0;  // counted from 1
  HandleKind outKind = HandleKind::File;
  std::size_t failingOutWrite = 0;
  std::size_t failingConsoleWrite = 0;
  // What happened.
  std::size_t reads = 0;
  std::size_t outWrites = 0;
  std::size_t consoleWrites = 0;
  std::string out;
  std::string console;
};
Played played;

HandleKind PlayedKind(SystemHandle handle) {
  return handle == StandardHandle(StandardChannel::Output) ? played.outKind : HandleKind::Other;
}

Transfer PlayedRead(SystemHandle, char* bytes, std::size_t size) {
  if (++played.reads == played.failingRead) return {0, SomeError};
  if (played.reads > played.blocks.size()) return {0, 0};
  const std::string& block = played.blocks[played.reads - 1];
  EXPECT_LE(block.size(), size);
  block.copy(bytes, block.size());
  return {block.size(), 0};
}

Transfer PlayedWrite(SystemHandle handle, const char* bytes, std::size_t size) {
  const bool console = handle == StandardHandle(StandardChannel::Error);
  std::size_t& count = console ? played.consoleWrites : played.outWrites;
  if (++count == (console ? played.failingConsoleWrite : played.failingOutWrite))
    return {0, SomeError};
  (console ? played.console : played.out).append(bytes, size);
  return {size, 0};
}

struct RunEnded {
  int exitCode;
};
void ThrowRunEnded(int exitCode) { throw RunEnded{exitCode}; }

int RunInProcess(std::vector<const char*> args) {
  return testing::RunReportInProcess(
      {.kindOf = PlayedKind, .read = PlayedRead, .write = PlayedWrite}, std::move(args));
}

std::string LogLine(std::string_view key) {
  return testing::ActivityLine(key, "00:00:01.00", "0001", "0002", "0003") + "\r\n";
}

std::string ErrorLineAt(ErrorSite site) {
  char location[9];
  FormatLocation(site, location);
  std::string number = std::to_string(SomeError);
  number.insert(0, 3 - number.size(), '0');
  return "Runtime error " + number + " at " + std::string(location, 9) + ".\r\n";
}

struct FailCase {
  const char* what;
  std::vector<const char*> args;
  Played setup;
  ErrorSite site;      // where the error line says the run stopped
  const char* stream;  // what the words name: "input", "output", or "" when the console failed
};

std::vector<FailCase> FailCases() {
  const std::string a = LogLine("A"), b = LogLine("B");
  Played twoLines;
  twoLines.blocks = {a + b};
  auto with = [](Played p, auto&& change) {
    change(p);
    return p;
  };
  return {
      {"the banner",
       {},
       with(twoLines, [](Played& p) { p.failingConsoleWrite = 1; }),
       ErrorSite::Banner,
       ""},
      {"the usage text",
       {"-q"},
       with(twoLines, [](Played& p) { p.failingConsoleWrite = 3; }),
       ErrorSite::UsageText,
       ""},
      // On a terminal every heading line is written out as it ends.
      {"the headings on a terminal",
       {},
       with(twoLines,
            [](Played& p) {
              p.outKind = HandleKind::Terminal;
              p.failingOutWrite = 2;
            }),
       ErrorSite::Headings,
       "output"},
      {"the first look at the input",
       {},
       with(twoLines, [](Played& p) { p.failingRead = 1; }),
       ErrorSite::FirstAtEnd,
       "input"},
      {"inside the first line",
       {},
       with(twoLines,
            [&](Played& p) {
              p.blocks = {a.substr(0, 20), a.substr(20) + b};
              p.failingRead = 2;
            }),
       ErrorSite::FirstReadLine,
       "input"},
      {"the look for the next line",
       {"-v"},
       with(twoLines,
            [&](Played& p) {
              p.blocks = {a, b};
              p.failingRead = 2;
            }),
       ErrorSite::NextAtEnd,
       "input"},
      {"inside a later line",
       {"-v"},
       with(twoLines,
            [&](Played& p) {
              p.blocks = {a + b.substr(0, 30), b.substr(30)};
              p.failingRead = 2;
            }),
       ErrorSite::NextReadLine,
       "input"},
      {"a group line on a terminal",
       {"-v"},
       with(twoLines,
            [](Played& p) {
              p.outKind = HandleKind::Terminal;
              p.failingOutWrite = 1;
            }),
       ErrorSite::GroupLine,
       "output"},
      {"the final write-out",
       {},
       with(twoLines, [](Played& p) { p.failingOutWrite = 1; }),
       ErrorSite::FinalWriteOut,
       "output"},
  };
}

TEST(FailedRequestsTest, EachFailedRequestEndsTheRunAtItsCheckNamingItsStream) {
  if (StandardHandle(StandardChannel::Output) == StandardHandle(StandardChannel::Error))
    GTEST_SKIP() << "standard output and standard error are one handle here";
  for (const FailCase& c : FailCases()) {
    played = c.setup;
    EXPECT_EQ(RunInProcess(c.args), SomeError) << c.what;
    const std::string errorLine = ErrorLineAt(c.site);
    ASSERT_GE(played.out.size(), errorLine.size()) << c.what;
    EXPECT_EQ(played.out.substr(played.out.size() - errorLine.size()), errorLine) << c.what;
    const std::string stream = c.stream;
    if (stream.empty()) continue;  // the console failed: no words reach it
    const std::string words = (stream == "input" ? "velta: reading standard input failed ("
                                                 : "velta: writing standard output failed (");
    EXPECT_NE(played.console.find(words), std::string::npos) << c.what << ": " << played.console;
  }
}

// The notes come after the report: one that cannot be written ends them, and
// the exit code is the report's, or -c's.
TEST(FailedRequestsTest, ANoteThatCannotBeWrittenEndsTheNotesOnly) {
  if (StandardHandle(StandardChannel::Output) == StandardHandle(StandardChannel::Error))
    GTEST_SKIP() << "standard output and standard error are one handle here";
  const std::string lines = "B" + LogLine("B").substr(1) + "A\r\n";  // unsorted, and a short line
  for (const char* check : {"-v", "-c"}) {
    played = Played();
    played.blocks = {lines};
    played.failingConsoleWrite = 2;  // the first note, after the banner
    EXPECT_EQ(RunInProcess({"-v", check}), std::string(check) == "-c" ? ExitNotClean : 0);
    EXPECT_EQ(played.consoleWrites, 2u) << "no note after the one that failed";
    EXPECT_EQ(played.out.find("Runtime error"), std::string::npos);
  }
}

// A failure whose own check was missed is found by the next check, or by the
// end of the run: it still ends the run with its number, and the error line
// and the words name its stream, not the step of the check that found it.
TEST(FailedRequestsTest, AFailureLeftPendingPastItsCheckStillEndsTheRunAsItsStreams) {
  if (StandardHandle(StandardChannel::Output) == StandardHandle(StandardChannel::Error))
    GTEST_SKIP() << "standard output and standard error are one handle here";
  struct LateCase {
    const char* what;
    IoStream stream;
    void (*findIt)();
    ErrorSite site;
    const char* words;
  };
  const LateCase cases[] = {
      {"an output failure found by the end", IoStream::Output, [] { EndProgram(0); },
       ErrorSite::LateOutput, "velta: writing standard output failed ("},
      {"an output failure found by a check of the input", IoStream::Output,
       [] { CheckIo(ErrorSite::FirstAtEnd); }, ErrorSite::LateOutput,
       "velta: writing standard output failed ("},
      {"an input failure found by a check of the output", IoStream::Input,
       [] { CheckIo(ErrorSite::GroupLine); }, ErrorSite::LateInput,
       "velta: reading standard input failed ("},
      {"an input failure found by an error of the arithmetic", IoStream::Input,
       [] {
         EndWithRunError({ErrorNumberOverflow, ErrorSite::Add});
       },
       ErrorSite::LateInput, "velta: reading standard input failed ("},
  };
  for (const LateCase& c : cases) {
    played = Played();
    ResetStreamsForTesting();
    runTraps = RunTraps();  // none left by a run before
    ScopedRequestSeam seam({.kindOf = PlayedKind, .read = PlayedRead, .write = PlayedWrite});
    SetProcessEnd(ThrowRunEnded);
    int exitCode = -1;
    try {
      outputStream.Attach(StandardHandle(StandardChannel::Output));
      consoleStream.Attach(StandardHandle(StandardChannel::Error), LineEndWriteOut::Always,
                           IoStream::Console);
      LeavePending(SomeError, c.stream);
      c.findIt();
    } catch (const RunEnded& ended) {
      exitCode = ended.exitCode;
    }
    SetProcessEnd(nullptr);
    ResetStreamsForTesting();
    EXPECT_EQ(exitCode, SomeError) << c.what;
    EXPECT_EQ(played.out, ErrorLineAt(c.site)) << c.what;
    EXPECT_EQ(played.console.rfind(c.words, 0), 0u) << c.what << ": " << played.console;
  }
}

}  // namespace
}  // namespace velta
