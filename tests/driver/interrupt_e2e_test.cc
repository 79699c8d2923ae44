// Ctrl-C while velta waits to write to a pipe that is not being read: the
// block under way still goes out whole, and the run ends at the next read
// with exit code 255 and nothing but whole report lines on its output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/run_binary.h"

namespace velta {
namespace {

struct Child {
  pid_t pid;
  int out;  // the read end of velta's standard output
};

// velta -v -i on n one-line groups from a regular file, stdout a pipe.
Child StartOnUnreadPipe(int groups) {
  std::string input;
  for (int i = 0; i < groups; ++i) input += "CMD" + std::to_string(100000 + i) + "\r\n";
  char inName[] = "/tmp/velta-input-XXXXXX";
  int in = mkstemp(inName);
  EXPECT_EQ(write(in, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  lseek(in, 0, SEEK_SET);
  unlink(inName);
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in, 0);
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(VELTA_BINARY, VELTA_BINARY, "-v", "-i", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in);
  close(out[1]);
  return Child{pid, out[0]};
}

std::string Drain(int fd) {
  std::string bytes;
  char chunk[65536];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, got);
  close(fd);
  return bytes;
}

int WaitExit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// 41 bytes per line: "       0.0      0.00      1   CMDnnnnnn" CR LF.
constexpr std::size_t LineBytes = 41;

TEST(InterruptE2eTest, OneInterruptLetsTheBlockOutAndEndsAtTheNextRead) {
  Child child = StartOnUnreadPipe(20000);  // 820000 bytes of report: the pipe fills
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(child.pid, SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::string out = Drain(child.out);
  EXPECT_EQ(WaitExit(child.pid), 255);
  ASSERT_FALSE(out.empty());
  EXPECT_LT(out.size(), 20000 * LineBytes);
  EXPECT_EQ(out.size() % LineBytes, 0u) << "the output ends at a line end";
  std::string full = testing::RunVelta(
                         [] {
                           std::string input;
                           for (int i = 0; i < 20000; ++i)
                             input += "CMD" + std::to_string(100000 + i) + "\r\n";
                           return input;
                         }(),
                         {"-v", "-i"})
                         .out;
  EXPECT_EQ(out, full.substr(0, out.size()));
}

TEST(InterruptE2eTest, ASecondInterruptGivesUpOnAStuckWrite) {
  Child child = StartOnUnreadPipe(20000);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(child.pid, SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(child.pid, SIGINT);
  // Nothing reads the pipe until velta has ended.
  EXPECT_EQ(WaitExit(child.pid), 255);
  close(child.out);
}

}  // namespace
}  // namespace velta
