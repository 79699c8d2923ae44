// The Windows program when its standard handles fail, as one table: each row
// gives the handles velta.exe starts with, the exit code, the console and
// standard output. The error numbers are the system's own (GetLastError);
// the words on the console are those of the POSIX build for the same fault.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/error_words.h"
#include "support/group_rows.h"
#include "support/windows_run.h"

namespace velta {
namespace {

using testing::BannerLine;
using testing::ReadAllAndClose;
using testing::TemporaryFile;

// The handles of one run; a test closes its own ends after the run.
struct Handles {
  HANDLE in = nullptr;
  HANDLE out = nullptr;
  HANDLE console = nullptr;
  HANDLE pipeReader = nullptr;  // when standard output is a pipe
};

HANDLE NulDevice() {
  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, OPEN_EXISTING, 0, nullptr);
}

// Standard output is a pipe whose reading end is closed before velta starts.
void StdoutPipeWithoutReader(Handles& handles) {
  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE reader = nullptr;
  CreatePipe(&reader, &handles.out, &inherit, 0);
  CloseHandle(reader);
}

struct FaultCase {
  const char* name = "";
  std::vector<std::string> args = {};
  std::string input = {};
  std::function<void(Handles&)> fault = {};  // changes the ordinary handles
  int exitCode = -1;
  std::string console = {};
  std::string out = {};
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

const FaultCase FaultTable[] = {
    {.name = "StderrMissing",
     .input = testing::GroupLine(0),
     .fault = [](Handles& h) { h.console = nullptr; },
     .exitCode = 6,
     .out = "Runtime error 006 at 0000:0001.\r\n"},
    {.name = "StdinMissing",
     .args = {"-v"},
     .fault = [](Handles& h) { h.in = nullptr; },
     .exitCode = 6,
     .console = BannerLine + std::string(testing::StdinClosedWords),
     .out = "Runtime error 006 at 0000:0020.\r\n"},
    {.name = "StdinOpenForWritingOnly",
     .args = {"-v"},
     .fault = [](Handles& h) { h.in = TemporaryFile("", GENERIC_WRITE); },
     .exitCode = 5,
     .console = BannerLine + std::string(testing::StdinClosedWords),
     .out = "Runtime error 005 at 0000:0020.\r\n"},
    {.name = "StdoutOpenForReadingOnly",
     .args = {"-v", "-i"},
     .input = testing::GroupLine(0),
     .fault = [](Handles& h) { h.out = TemporaryFile("", GENERIC_READ); },
     .exitCode = 5,
     .console = BannerLine + std::string(testing::StdoutClosedWords)},
    {.name = "StdoutTheNulDevice",
     .args = {"-v", "-i"},
     .input = testing::DistinctGroups(600),
     .fault = [](Handles& h) { h.out = NulDevice(); },
     .exitCode = 0,
     .console = BannerLine},
};

class FaultsWindowsE2eTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultsWindowsE2eTest, ExitCodeConsoleAndStdout) {
  const FaultCase& c = GetParam();
  HANDLE in = TemporaryFile(c.input);
  HANDLE out = TemporaryFile();
  HANDLE console = TemporaryFile();
  Handles handles{in, out, console};
  if (c.fault) c.fault(handles);
  int exitCode = testing::RunWindowsChild({c.args, handles.in, handles.out, handles.console});
  EXPECT_EQ(exitCode, c.exitCode);
  EXPECT_EQ(ReadAllAndClose(console), c.console);
  EXPECT_EQ(ReadAllAndClose(out), c.out);
  for (HANDLE h : {handles.in, handles.out, handles.console})
    if (h != nullptr && h != in && h != out && h != console) CloseHandle(h);
  CloseHandle(in);
}

INSTANTIATE_TEST_SUITE_P(Table, FaultsWindowsE2eTest, ::testing::ValuesIn(FaultTable),
                         [](const auto& info) { return std::string(info.param.name); });

// A pipe whose reader has gone: the write fails with the system's code for
// it, ERROR_NO_DATA (232), and velta ends with that code; its run-time error
// line cannot reach the pipe either.
TEST(FaultsWindowsE2eTest, StdoutPipeWhoseReaderHasGone) {
  HANDLE in = TemporaryFile(testing::DistinctGroups(3));
  HANDLE console = TemporaryFile();
  Handles handles{in, nullptr, console};
  StdoutPipeWithoutReader(handles);
  int exitCode = testing::RunWindowsChild({{"-v", "-i"}, in, handles.out, console});
  EXPECT_EQ(exitCode, ERROR_NO_DATA);
  EXPECT_EQ(ReadAllAndClose(console), BannerLine + std::string(testing::StdoutPipeClosedWords));
  CloseHandle(handles.out);
  CloseHandle(in);
}

}  // namespace
}  // namespace velta
