// Every line the whole program writes to the console reaches the system in
// one write request, so that runs sharing one standard error (xargs -P, say)
// never tear each other's lines: the banner, the usage text, the notes on
// the input's traps and an error's words. The program runs in-process, as
// main runs it, on a played standard input, through the request seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "driver/options.h"
#include "driver/report_run.h"
#include "run_end/run_end.h"
#include "support/error_words.h"
#include "support/in_process_run.h"
#include "support/line_builder.h"
#include "support/run_binary.h"
#include "support/trap_notes.h"
#include "textio/request_seam.h"
#include "textio/text_stream.h"

namespace velta {
namespace {

using testing::NoteLine;

// The played standard input, and the write requests each standard handle got.
struct Played {
  std::string input;
  std::size_t read = 0;
  std::vector<std::string> console;
  std::vector<std::string> out;
};
Played played;

HandleKind PlayedKind(SystemHandle) { return HandleKind::Other; }

Transfer PlayedRead(SystemHandle, char* bytes, std::size_t size) {
  std::size_t part = std::min(size, played.input.size() - played.read);
  played.input.copy(bytes, part, played.read);
  played.read += part;
  return {part, 0};
}

Transfer RecordWrite(SystemHandle handle, const char* bytes, std::size_t size) {
  if (handle == StandardHandle(StandardChannel::Error)) played.console.emplace_back(bytes, size);
  if (handle == StandardHandle(StandardChannel::Output)) played.out.emplace_back(bytes, size);
  return {size, 0};
}

// Runs the program on input with args; returns the exit code.
int RunInProcess(std::string input, std::vector<const char*> args) {
  played = Played();
  played.input = std::move(input);
  return testing::RunReportInProcess(
      {.kindOf = PlayedKind, .read = PlayedRead, .write = RecordWrite}, std::move(args));
}

std::string WithCrLf(std::string_view line) { return std::string(line) + "\r\n"; }

std::string CountLine(std::string_view key, std::string_view count) {
  return testing::ActivityLine(key, "00:00:01.00", "0001", "0002", "0003", count) + "\r\n";
}

struct ConsoleCase {
  const char* name;
  std::string input;
  std::vector<const char*> args;
  std::vector<std::string> console;  // one request each
  int exitCode;
  std::string errorLine = "";  // the last request on standard output
};

std::vector<ConsoleCase> ConsoleCases() {
  std::vector<std::string> usage = {testing::BannerLine, WithCrLf(""),
                                    WithCrLf("invald option: q")};
  for (std::string_view line : UsageTail) usage.push_back(WithCrLf(line));
  std::string longLine = "C" + std::string(89, 'c') + "\n";
  return {
      {"the banner alone", CountLine("A", "    1"), {"-v"}, {testing::BannerLine}, 0},
      {"the usage text", "", {"-q"}, usage, 0},
      {"notes of some 160, 140, 300 and 90 bytes",
       "A\nB\n" + longLine,
       {"-v"},
       {testing::BannerLine,
        NoteLine("3 LF bytes without a CR before them, the first at line 1",
                 testing::LineFeedAdvice),
        NoteLine("1 line with a run count that is not a number, at line 1",
                 testing::RefusedCountAdvice),
        testing::TimeMisreadNote(1, 1),
        NoteLine("1 line longer than 80 bytes, at line 1", testing::LongLineAdvice)},
       0},
      {"an error's words and a note",
       "B\r\n" + CountLine("A", " 1E10"),
       {"-v"},
       {testing::BannerLine, std::string(testing::IntegerRangeWords),
        NoteLine("1 group whose key sorts below the key before it, at line 2",
                 testing::UnsortedAdvice),
        testing::TimeMisreadNote(1, 1), testing::CallsMisreadNote(1, 1)},
       ErrorIntegerRange,
       "Runtime error 207 at 0000:0060.\r\n"},
  };
}

TEST(ConsoleRequestsTest, EachConsoleLineIsOneWriteRequest) {
  if (StandardHandle(StandardChannel::Output) == StandardHandle(StandardChannel::Error))
    GTEST_SKIP() << "standard output and standard error are one handle here";
  for (const ConsoleCase& c : ConsoleCases()) {
    EXPECT_EQ(RunInProcess(c.input, c.args), c.exitCode) << c.name;
    EXPECT_EQ(played.console, c.console) << c.name;
    if (!c.errorLine.empty()) {
      ASSERT_FALSE(played.out.empty()) << c.name;
      EXPECT_EQ(played.out.back(), c.errorLine) << c.name;
    }
  }
}

}  // namespace
}  // namespace velta
