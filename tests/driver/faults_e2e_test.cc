// The binary when its descriptors fail: each failure ends the run with the
// run-time error line after the report written so far, and its number as exit
// code; nothing is claimed as success.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/run_binary.h"

namespace velta {
namespace {

using testing::BannerLine;
using testing::RunSpec;
using testing::RunVelta;

// n groups of one line each; -v -i gives 41 bytes per report line.
std::string DistinctGroups(int n) {
  std::string input;
  for (int i = 0; i < n; ++i) input += "CMD" + std::to_string(100000 + i) + "\r\n";
  return input;
}

void LimitFileSize(rlim_t bytes) {
  struct rlimit limit = {bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(FaultsE2eTest, StdoutOnDevFullIsErrorNospc) {
  RunSpec spec{{}, "A\r\n", [] {
                 int full = open("/dev/full", O_WRONLY);
                 dup2(full, 1);
               }};
  testing::RunResult result = RunVelta(spec);
  EXPECT_EQ(result.exitCode, 28);
  EXPECT_EQ(result.console, BannerLine);
}

TEST(FaultsE2eTest, StdinADirectoryIsErrorEisdirAfterTheHeadings) {
  RunSpec spec{{"-i"}, "", [] {
                 int dir = open("/", O_RDONLY | O_DIRECTORY);
                 dup2(dir, 0);
               }};
  testing::RunResult result = RunVelta(spec);
  EXPECT_EQ(result.exitCode, 21);
  std::string headings = RunVelta("", {"-i"}).out;
  ASSERT_EQ(headings.size(), 24u + 39u + 43u + 6u);
  EXPECT_EQ(result.out, headings + "Runtime error 021 at 0000:0020.\r\n");
}

TEST(FaultsE2eTest, StdinClosedIsErrorEbadf) {
  RunSpec spec{{"-v"}, "", [] { close(0); }};
  testing::RunResult result = RunVelta(spec);
  EXPECT_EQ(result.exitCode, 9);
  EXPECT_EQ(result.out, "Runtime error 009 at 0000:0020.\r\n");
}

TEST(FaultsE2eTest, ConsoleClosedStopsBeforeAnythingElse) {
  RunSpec spec{{}, "A\r\n", [] { close(2); }};
  testing::RunResult result = RunVelta(spec);
  EXPECT_EQ(result.exitCode, 9);
  EXPECT_EQ(result.out, "Runtime error 009 at 0000:0001.\r\n");
}

TEST(FaultsE2eTest, FileSizeLimitIsError101WithAPrefixOfTheReport) {
  std::string input = DistinctGroups(600);  // 600 * 41 = 24600 bytes of report
  std::string full = RunVelta(input, {"-v", "-i"}).out;
  ASSERT_EQ(full.size(), 600u * 41u);
  RunSpec spec{{"-v", "-i"}, input, [] { LimitFileSize(15000); }};
  testing::RunResult result = RunVelta(spec);
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_EQ(result.out, full.substr(0, 15000));
}

TEST(FaultsE2eTest, AFailedFinalWriteOutIsNotSuccess) {
  std::string input = DistinctGroups(10);  // 410 bytes, all written out at the end
  RunSpec spec{{"-v", "-i"}, input, [] { LimitFileSize(100); }};
  testing::RunResult result = RunVelta(spec);
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_EQ(result.out, RunVelta(input, {"-v", "-i"}).out.substr(0, 100));
}

TEST(FaultsE2eTest, InterruptWhileReadingAnOpenPipeEndsWith255) {
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  char outName[] = "/tmp/velta-interrupt-XXXXXX";
  int out = mkstemp(outName);
  ASSERT_GE(out, 0);
  pid_t child = fork();
  if (child == 0) {
    dup2(input[0], 0);
    dup2(out, 1);
    close(input[0]);
    close(input[1]);
    execl(VELTA_BINARY, VELTA_BINARY, "-v", "-i", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  const std::string lines = "A\r\nB\r\n";
  ASSERT_EQ(write(input[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(child, SIGINT);
  int status = 0;
  waitpid(child, &status, 0);
  close(input[1]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  // A's line was complete and buffered; B's group had not ended.
  EXPECT_EQ(testing::ReadFile(outName), "       0.0      0.00      1   A\r\n");
  close(out);
  unlink(outName);
}

}  // namespace
}  // namespace velta
