// The binary when its descriptors fail or a signal arrives, as one table. Each
// row gives the fault, the exit code, the console, and exactly what standard
// output must hold, measured against the report that the same run gives
// without the fault: no report line that was complete before the fault may
// be missing, and a failure is never an exit code of 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "report/headings.h"
#include "support/child_run.h"
#include "support/error_words.h"
#include "support/group_rows.h"
#include "support/run_binary.h"
#include "support/trap_notes.h"

namespace velta {
namespace {

using testing::BannerLine;
using testing::RunSpec;
using testing::RunVelta;

// The fields of a well-formed line after its 12-byte key, of no time and no
// calls.
constexpr std::string_view ZeroFields = "                   00:00:00.00 0000 0000 0000";

// A well-formed line of key, with its line end.
std::string LineOfKey(std::string_view key) {
  std::string line(key);
  line.resize(12, ' ');
  return line + std::string(ZeroFields) + "\r\n";
}

// Lines first to first + n - 1 of an endless feed of one-line groups with
// 12-byte keys; -v -i gives 44 bytes per report line.
std::string FeedLines(long first, long n) {
  std::string lines;
  char key[] = "G00000000000";
  for (long i = first; i < first + n; ++i) {
    long rest = i;
    for (int at = 11; at >= 1; --at, rest /= 10) key[at] = static_cast<char>('0' + rest % 10);
    lines += LineOfKey(key);
  }
  return lines;
}
constexpr std::size_t FeedReportLine = 44;

// A line of 90 bytes of one run, which the console names, then n distinct
// twelve-byte keys, one line each.
std::string LongLineThenKeys(std::size_t n) {
  std::string input = std::string(12, 'L') + std::string(ZeroFields) + " " + "    1" +
                      std::string(27, 'L') + "\r\n";
  input.reserve(input.size() + n * 59);
  for (std::size_t i = 0; i < n; ++i) {
    std::string key = "K";
    for (std::size_t v = i, d = 0; d < 11; ++d, v /= 26) key += static_cast<char>('A' + v % 26);
    input += LineOfKey(key);
  }
  return input;
}

// Address space for the program and a few MiB of key table, not for 400,000
// keys.
void LimitAddressSpace() {
  struct rlimit limit = {32u << 20, 32u << 20};
  setrlimit(RLIMIT_AS, &limit);
}

std::string ShortHeadings() {
  std::string text;
  for (std::string_view line : HeadingsOf(LineLayout::Short)) (text += line) += "\r\n";
  return text;
}

// The sanitizers reserve more address space at the start than any limit
// that would still let the table fill up.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSpaceCanBeLimited = false;
#elif defined(__has_feature)
constexpr bool AddressSpaceCanBeLimited = !__has_feature(address_sanitizer);
#else
constexpr bool AddressSpaceCanBeLimited = true;
#endif

void LimitFileSize(rlim_t bytes) {
  struct rlimit limit = {bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

void StdoutTo(const char* path) {
  int fd = open(path, O_WRONLY);
  dup2(fd, 1);
  close(fd);
}

// Standard output becomes a pipe read by `head -c 100`, whose output goes to
// where standard output pointed before. head exits after 100 bytes.
void StdoutToHead100() {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) _exit(126);
  if (fork() == 0) {
    dup2(pipeFds[0], 0);
    close(pipeFds[0]);
    close(pipeFds[1]);
    execlp("head", "head", "-c", "100", static_cast<char*>(nullptr));
    _exit(127);
  }
  dup2(pipeFds[1], 1);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

// What standard output must hold, given the report of the same run without
// the fault.
struct Expect {
  enum Kind {
    Exactly,           // text, whatever the report
    ReportPrefix,      // the report's first `bytes` bytes
    ReportThen,        // the whole report, then text
    WholeReportLines,  // a prefix of the report that ends at a line end, of `bytes` or more
    SomeReportPrefix,  // a prefix of the report, cut anywhere, of `bytes` or more
  };
  Kind kind = Exactly;
  std::string text = {};
  std::size_t bytes = 0;
};

struct FaultCase {
  const char* name = "";
  std::vector<std::string> args = {};
  std::string input = {};              // standard input, a regular file (no signal)
  std::function<void()> inChild = {};  // the fault on the descriptors
  // Or the fault is this signal, with stdin a pipe that gets `feedHead` and
  // then endless lines, or nothing more with the pipe left open.
  int signal = 0;
  std::string feedHead = {};
  bool feedEndless = false;
  // The signal goes once standard output holds this many bytes; 0: once
  // velta has written its banner and taken every byte from the pipe.
  std::size_t signalAfterBytes = 0;
  int exitCode = -1;  // 128 + n when the signal n ends the process
  std::string console = {};
  Expect expect = {};
  // The unfaulted report's size, where the row relies on it; -1 when not.
  long reportSize = -1;
};

// Names the row in test output instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

struct Outcome {
  std::string out;
  std::string console;
  int exitCode = -1;
  std::string report;  // the same run without the fault
};

Outcome RunRedirected(const FaultCase& c) {
  testing::RunResult result = RunVelta(RunSpec{c.args, c.input, c.inChild});
  return Outcome{result.out, result.console, result.exitCode, RunVelta(c.input, c.args).out};
}

// The head goes into the pipe at once, so that an empty pipe means velta has
// taken it; the feeder then writes endless lines, or keeps the pipe open.
pid_t StartFeeder(const FaultCase& c, int writeEnd) {
  EXPECT_EQ(write(writeEnd, c.feedHead.data(), c.feedHead.size()),
            static_cast<ssize_t>(c.feedHead.size()));
  pid_t feeder = fork();
  if (feeder == 0) {
    signal(SIGPIPE, SIG_DFL);  // ends the feeder once velta has gone
    for (long first = 0; c.feedEndless; first += 4096) {
      std::string lines = FeedLines(first, 4096);
      if (write(writeEnd, lines.data(), lines.size()) < 0) _exit(1);
    }
    pause();
    _exit(0);
  }
  return feeder;
}

Outcome RunFedAndSignalled(const FaultCase& c) {
  int pipeFds[2];
  EXPECT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  testing::ChildSpec setup;
  setup.args = c.args;
  setup.in = pipeFds[0];
  setup.out = testing::MemoryFile("stdout", "");
  setup.console = testing::MemoryFile("stderr", "");
  Outcome outcome;
  {
    testing::ChildRun velta(setup);
    pid_t feeder = StartFeeder(c, pipeFds[1]);
    close(pipeFds[1]);
    bool ready =
        c.signalAfterBytes == 0
            ? velta.WaitUntil(
                  [&] {
                    return testing::HasWrittenBanner(setup.console) &&
                           testing::BytesInPipe(pipeFds[0]) == 0;
                  },
                  "velta took the fed bytes")
            : velta.WaitUntil([&] { return testing::FileSize(setup.out) >= c.signalAfterBytes; },
                              "the output reached its size");
    if (ready) kill(velta.Pid(), c.signal);
    outcome.exitCode = velta.Wait();
    kill(feeder, SIGKILL);
    waitpid(feeder, nullptr, 0);
  }
  close(pipeFds[0]);
  outcome.out = testing::ReadAllAndClose(setup.out);
  outcome.console = testing::ReadAllAndClose(setup.console);
  // The report of the same lines without a signal, long enough to hold the output.
  std::string lines = c.feedHead;
  if (c.feedEndless) lines += FeedLines(0, outcome.out.size() / FeedReportLine + 2);
  outcome.report = RunVelta(lines, c.args).out;
  return outcome;
}

bool EndsWithLineEnd(const std::string& text) {
  return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
}

const FaultCase FaultTable[] = {
    {.name = "StdoutDevFull",
     .input = LineOfKey("A"),
     .inChild = [] { StdoutTo("/dev/full"); },
     .exitCode = 28,
     .console = BannerLine + std::string(testing::StdoutDeviceFullWords),
     .expect = {Expect::Exactly, ""}},
    {.name = "StdoutDevFullWithNothingToWrite",
     .args = {"-v"},
     .inChild = [] { StdoutTo("/dev/full"); },
     .exitCode = 0,
     .console = BannerLine + testing::EmptyInputNote,
     .expect = {Expect::Exactly, ""},
     .reportSize = 0},
    {.name = "StdoutPipeWhoseReaderExitsAfter100Bytes",
     .args = {"-v", "-i"},
     .input = testing::DistinctGroups(3000),  // 132000 bytes, past the pipe buffer
     .inChild = StdoutToHead100,
     .exitCode = 32,
     .console = BannerLine + std::string(testing::StdoutPipeClosedWords),
     .expect = {Expect::ReportPrefix, "", 100},
     .reportSize = 3000 * testing::DistinctGroupLineBytes},
    {.name = "StdoutFileSizeLimit",
     .args = {"-v", "-i"},
     .input = testing::DistinctGroups(600),  // 26400 bytes of report
     .inChild = [] { LimitFileSize(15000); },
     .exitCode = 101,
     .console = BannerLine + std::string(testing::FileFullWords),
     .expect = {Expect::ReportPrefix, "", 15000},
     .reportSize = 600 * testing::DistinctGroupLineBytes},
    {.name = "FinalWriteOutOverFileSizeLimit",
     .args = {"-v", "-i"},
     .input = testing::DistinctGroups(10),  // 440 bytes, all written out at the end
     // The limit holds for the console's file too, which takes the banner
     // and the words.
     .inChild = [] { LimitFileSize(300); },
     .exitCode = 101,
     .console = BannerLine + std::string(testing::FileFullWords),
     .expect = {Expect::ReportPrefix, "", 300},
     .reportSize = 10 * testing::DistinctGroupLineBytes},
    {.name = "StdinADirectory",
     .args = {"-i"},
     .inChild =
         [] {
           int dir = open("/", O_RDONLY | O_DIRECTORY);
           dup2(dir, 0);
         },
     .exitCode = 21,
     .console = BannerLine + std::string(testing::StdinDirectoryWords),
     .expect = {Expect::ReportThen, "Runtime error 021 at 0000:0020.\r\n"},
     .reportSize = 24 + 39 + 43 + 6},  // the short headings
    {.name = "StdinClosed",
     .args = {"-v"},
     .inChild = [] { close(0); },
     .exitCode = 9,
     .console = BannerLine + std::string(testing::StdinClosedWords),
     .expect = {Expect::ReportThen, "Runtime error 009 at 0000:0020.\r\n"},
     .reportSize = 0},
    // An error of no kind of its own: the system's message. A non-blocking
    // pipe that holds nothing yet, its writer still there, fails the read.
    {.name = "StdinANonBlockingPipeNotYetWritten",
     .args = {"-v"},
     .inChild =
         [] {
           int pipeFds[2];
           if (pipe(pipeFds) != 0) _exit(126);
           dup2(pipeFds[0], 0);
           fcntl(0, F_SETFL, O_NONBLOCK);
         },
     .exitCode = EAGAIN,
     .console = BannerLine + "velta: reading standard input failed (" + std::strerror(EAGAIN) +
                "); the report holds only the groups before that point\r\n",
     .expect = {Expect::ReportThen, "Runtime error 011 at 0000:0020.\r\n"},
     .reportSize = 0},
    {.name = "StdoutClosed",
     .input = LineOfKey("A"),
     .inChild = [] { close(1); },
     .exitCode = 9,
     .console = BannerLine + std::string(testing::StdoutClosedWords),
     .expect = {Expect::Exactly, ""}},
    // The console itself is gone: the error line is all there is.
    {.name = "StderrClosed",
     .input = LineOfKey("A"),
     .inChild = [] { close(2); },
     .exitCode = 9,
     .console = "",
     .expect = {Expect::Exactly, "Runtime error 009 at 0000:0001.\r\n"}},
    {.name = "InterruptDuringALongRunFedFromAPipe",
     .args = {"-v", "-i"},
     .signal = SIGINT,
     .feedEndless = true,
     .signalAfterBytes = 20000,
     .exitCode = 255,
     .console = BannerLine,
     .expect = {Expect::WholeReportLines, "", 20000}},
    {.name = "InterruptWhileBlockedOnAnOpenPipe",
     .args = {"-v", "-i"},
     .signal = SIGINT,
     .feedHead = "A\r\nB\r\n",
     .exitCode = 255,
     .console = BannerLine,
     // A's line was complete and buffered; B's group had not ended.
     .expect = {Expect::Exactly, "       0.0      0.00      1   A\r\n"}},
    {.name = "TerminateDuringALongRunKillsIt",
     .args = {"-v", "-i"},
     .signal = SIGTERM,
     .feedEndless = true,
     .signalAfterBytes = 20000,
     .exitCode = 128 + SIGTERM,
     .console = BannerLine,
     // Killed: the blocks written out so far, the last one possibly cut by
     // the kill itself; no run-time error line.
     .expect = {Expect::SomeReportPrefix, "", 20000}},
    {.name = "TerminateWhileBlockedOnAnOpenPipeFlushesNothing",
     .args = {"-v", "-i"},
     .signal = SIGTERM,
     .feedHead = "A\r\nB\r\n",
     .exitCode = 128 + SIGTERM,
     .console = BannerLine,
     // The default action: A's buffered line is lost with the process.
     .expect = {Expect::Exactly, ""}},
    // The key table cannot grow: the headings written, the error line, and the
    // notes on the input after it, as after every run-time error.
    {.name = "OutOfMemoryUnderUnsortedInput",
     .args = {"-u", "-i"},
     .input = LongLineThenKeys(AddressSpaceCanBeLimited ? 400'000 : 0),
     .inChild = LimitAddressSpace,
     .exitCode = 203,
     .console = BannerLine + std::string(testing::OutOfMemoryWords) +
                "velta: 1 line longer than 80 bytes, at line 1: only the first 80 bytes of a "
                "line are read\r\n",
     .expect = {Expect::Exactly, ShortHeadings() + "Runtime error 203 at 0000:0071.\r\n"}},
};

class FaultsE2eTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultsE2eTest, ExitCodeConsoleAndExactlyWhatStdoutHolds) {
  const FaultCase& c = GetParam();
  if (std::string_view(c.name) == "OutOfMemoryUnderUnsortedInput" && !AddressSpaceCanBeLimited)
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address space limit";
  Outcome got = c.signal == 0 ? RunRedirected(c) : RunFedAndSignalled(c);
  if (c.reportSize >= 0) {
    ASSERT_EQ(got.report.size(), static_cast<std::size_t>(c.reportSize));
  }
  EXPECT_EQ(got.exitCode, c.exitCode);
  EXPECT_EQ(got.console, c.console);
  switch (c.expect.kind) {
    case Expect::Exactly:
      EXPECT_EQ(got.out, c.expect.text);
      break;
    case Expect::ReportPrefix:
      ASSERT_GT(got.report.size(), c.expect.bytes);
      EXPECT_EQ(got.out, got.report.substr(0, c.expect.bytes));
      break;
    case Expect::ReportThen:
      EXPECT_EQ(got.out, got.report + c.expect.text);
      break;
    case Expect::WholeReportLines:
      EXPECT_GE(got.out.size(), c.expect.bytes);
      EXPECT_TRUE(EndsWithLineEnd(got.out)) << "the buffered lines were not all written out";
      EXPECT_EQ(got.out, got.report.substr(0, got.out.size()));
      break;
    case Expect::SomeReportPrefix:
      EXPECT_GE(got.out.size(), c.expect.bytes);
      EXPECT_EQ(got.out, got.report.substr(0, got.out.size()));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FaultsE2eTest, ::testing::ValuesIn(FaultTable),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace velta
