// Ctrl-C in the corners of a run: while a write-out waits on a full pipe, a
// second one on top, while the last write-out waits, and while a read waits
// with the writer closing the pipe at the same moment. Every such run ends
// with exit code 255 and nothing but whole report lines, of groups that had
// ended, on its output. Each signal is sent once the child is known to be
// where the test means it to be, never after a fixed sleep.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/child_run.h"
#include "support/group_rows.h"

namespace velta {
namespace {

using testing::ChildRun;
using testing::ChildSpec;

constexpr std::size_t LineBytes = testing::DistinctGroupLineBytes;

// True once no signal is pending for the process: a signal sent before has
// been taken by its handler.
bool NoSignalPending(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  bool pending = false;
  while (std::getline(status, line)) {
    if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigPnd:", 0) == 0)
      pending |= std::stoull(line.substr(7), nullptr, 16) != 0;
  }
  return !pending;
}

// velta -v -i on a regular file of input, writing into a pipe that nobody
// reads until the test drains it; the pipe holds as little as it can.
struct OnUnreadPipe {
  explicit OnUnreadPipe(const std::string& input, std::vector<std::string> args = {"-v", "-i"}) {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    readEnd = fds[0];
    capacity = static_cast<std::size_t>(fcntl(fds[1], F_SETPIPE_SZ, 4096));
    ChildSpec setup;
    setup.args = std::move(args);
    setup.in = testing::MemoryFile("stdin", input);
    setup.out = fds[1];
    setup.console = console;
    child = std::make_unique<ChildRun>(setup);
    close(setup.in);
    close(fds[1]);
  }
  ~OnUnreadPipe() { close(console); }

  bool WaitForFullPipe() {
    return child->WaitUntil([&] { return testing::BytesInPipe(readEnd) == capacity; },
                            "the pipe filled");
  }
  // Reads the pipe to its end and closes it.
  std::string Drain() {
    std::string bytes;
    char chunk[65536];
    for (ssize_t got; (got = read(readEnd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, got);
    close(readEnd);
    return bytes;
  }

  int console = testing::MemoryFile("stderr", "");
  int readEnd = -1;
  std::size_t capacity = 0;
  std::unique_ptr<ChildRun> child;
};

TEST(InterruptE2eTest, OneInterruptLetsTheBlockOutAndEndsAtTheNextRead) {
  const std::string input = testing::DistinctGroups(20000);  // 820000 bytes of report
  OnUnreadPipe run(input);
  ASSERT_TRUE(run.WaitForFullPipe());
  kill(run.child->Pid(), SIGINT);
  std::string out = run.Drain();
  EXPECT_EQ(run.child->Wait(), 255);
  ASSERT_FALSE(out.empty());
  EXPECT_LT(out.size(), 20000 * LineBytes);
  EXPECT_EQ(out.size() % LineBytes, 0u) << "the output ends at a line end";
  std::string full = testing::RunVelta(input, {"-v", "-i"}).out;
  EXPECT_EQ(out, full.substr(0, out.size()));
}

TEST(InterruptE2eTest, ASecondInterruptGivesUpOnAStuckWrite) {
  OnUnreadPipe run(testing::DistinctGroups(20000));
  ASSERT_TRUE(run.WaitForFullPipe());
  pid_t pid = run.child->Pid();
  kill(pid, SIGINT);
  ASSERT_TRUE(run.child->WaitUntil([pid] { return NoSignalPending(pid); }, "the first was taken"));
  kill(pid, SIGINT);
  // Nothing reads the pipe until velta has ended.
  EXPECT_EQ(run.child->Wait(), 255);
  close(run.readEnd);
}

TEST(InterruptE2eTest, AnInterruptWhileTheLastWriteOutWaitsEndsWith255) {
  // 4920 bytes of report: less than one block, so the end's write-out is the
  // only one, and more than the pipe holds, so it waits.
  const std::string input = testing::DistinctGroups(120);
  OnUnreadPipe run(input);
  ASSERT_LT(run.capacity, 120 * LineBytes);
  ASSERT_TRUE(run.WaitForFullPipe());
  kill(run.child->Pid(), SIGINT);
  std::string out = run.Drain();
  EXPECT_EQ(run.child->Wait(), 255);
  EXPECT_EQ(out.size() % LineBytes, 0u) << "the output ends at a line end";
  EXPECT_EQ(out, testing::RunVelta(input, {"-v", "-i"}).out.substr(0, out.size()));
}

// The pipe's writer closes it, and the kernel sends SIGINT to velta from
// inside that close (SIGIO on the read end, with SIGINT as its signal): the
// read that waits returns the end of the data with the Ctrl-C already there,
// as when a Ctrl-C reaches a whole pipeline and ends its writer. input is
// what the writer sends before it closes.
testing::RunResult InterruptAsTheWriterCloses(const std::string& input) {
  testing::RunResult result;
  int fds[2];
  EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
  int console = testing::MemoryFile("stderr", "");
  int out = testing::MemoryFile("stdout", "");
  ChildSpec setup;
  setup.args = {"-v", "-i"};
  setup.in = fds[0];
  setup.out = out;
  setup.console = console;
  ChildRun child(setup);
  EXPECT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  EXPECT_TRUE(child.WaitUntil(
      [&] { return testing::HasWrittenBanner(console) && testing::BytesInPipe(fds[0]) == 0; },
      "velta read the lines"));
  // Only now: a write into the pipe would send the signal too.
  EXPECT_EQ(fcntl(fds[0], F_SETOWN, child.Pid()), 0);
  EXPECT_EQ(fcntl(fds[0], F_SETSIG, SIGINT), 0);
  EXPECT_EQ(fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_ASYNC), 0);
  close(fds[1]);
  result.exitCode = child.Wait();
  close(fds[0]);
  result.console = testing::ReadAllAndClose(console);
  result.out = testing::ReadAllAndClose(out);
  return result;
}

TEST(InterruptE2eTest, AnInterruptAsTheWriterClosesThePipeEndsWith255) {
  testing::RunResult result = InterruptAsTheWriterCloses("A\r\nB\r\n");
  EXPECT_EQ(result.exitCode, 255);
  // A's group had ended when B's line was read; B's had not.
  EXPECT_EQ(result.out, "       0.0      0.00      1   A\r\n");
}

// The traps met before the Ctrl-C (keys below the one before them, a lone LF)
// get no note: the run did not reach its end. The Ctrl-C comes while a
// write-out waits on a full pipe, where the run is known to be.
TEST(InterruptE2eTest, AnInterruptWritesNoNoteOnTraps) {
  std::string input = "A\nB\r\n";
  for (int i = 19999; i >= 0; --i) input += "CMD" + std::to_string(100000 + i) + "\r\n";
  std::string notes = testing::RunVelta(input, {"-v", "-i"}).console;
  EXPECT_NE(notes.find("velta: 19999 groups whose key sorts below"), std::string::npos) << notes;
  EXPECT_NE(notes.find("velta: 1 LF byte without a CR before it"), std::string::npos) << notes;

  OnUnreadPipe run(input);
  ASSERT_TRUE(run.WaitForFullPipe());
  kill(run.child->Pid(), SIGINT);
  run.Drain();
  EXPECT_EQ(run.child->Wait(), 255);
  EXPECT_EQ(testing::ReadAllAndClose(run.console), testing::BannerLine);
  run.console = -1;
}

// True when the process ignores SIGINT, as /proc tells.
bool IgnoresInterrupt(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigIgn:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGINT - 1))) != 0;
  }
  return false;
}

// velta started with SIGINT ignored, as a background job of a shell without
// job control is, keeps it ignored: a SIGINT while it waits for input changes
// nothing, and the report comes whole at the end of the input. Started as
// usual, the same SIGINT ends it with 255 and no line of the unfinished group.
TEST(InterruptE2eTest, ACtrlCThatTheCallerIgnoresStaysIgnored) {
  for (bool ignored : {true, false}) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    int console = testing::MemoryFile("stderr", "");
    int out = testing::MemoryFile("stdout", "");
    ChildSpec setup;
    setup.args = {"-v", "-i"};
    setup.in = fds[0];
    setup.out = out;
    setup.console = console;
    if (ignored) setup.inChild = [] { signal(SIGINT, SIG_IGN); };
    ChildRun child(setup);
    ASSERT_EQ(write(fds[1], "A\r\n", 3), 3);
    // The banner comes after the handler is settled, the read after that.
    ASSERT_TRUE(child.WaitUntil(
        [&] { return testing::HasWrittenBanner(console) && testing::BytesInPipe(fds[0]) == 0; },
        "velta read the line"));
    EXPECT_EQ(IgnoresInterrupt(child.Pid()), ignored);
    kill(child.Pid(), SIGINT);
    pid_t pid = child.Pid();
    ASSERT_TRUE(child.WaitUntil([pid] { return NoSignalPending(pid); }, "the signal was taken"));
    close(fds[1]);
    EXPECT_EQ(child.Wait(), ignored ? 0 : 255) << (ignored ? "ignored" : "not ignored");
    close(fds[0]);
    EXPECT_EQ(testing::ReadAllAndClose(out), ignored ? "       0.0      0.00      1   A\r\n" : "")
        << (ignored ? "ignored" : "not ignored");
    EXPECT_EQ(testing::ReadAllAndClose(console), testing::BannerLine);
  }
}

// -u writes every group once the input has ended: a Ctrl-C while that
// writing waits on a full pipe ends the run at a line end.
TEST(InterruptE2eTest, UnderUAnInterruptWhileTheGroupsAreWrittenEndsWith255) {
  std::string input;
  for (int i = 19999; i >= 0; --i) input += "CMD" + std::to_string(100000 + i) + "\r\n";
  OnUnreadPipe run(input, {"-v", "-i", "-u"});
  ASSERT_TRUE(run.WaitForFullPipe());
  kill(run.child->Pid(), SIGINT);
  std::string out = run.Drain();
  EXPECT_EQ(run.child->Wait(), 255);
  ASSERT_FALSE(out.empty());
  EXPECT_LT(out.size(), 20000 * LineBytes);
  EXPECT_EQ(out.size() % LineBytes, 0u) << "the output ends at a line end";
  EXPECT_EQ(
      out,
      testing::RunVelta(testing::DistinctGroups(20000), {"-v", "-i"}).out.substr(0, out.size()));
}

}  // namespace
}  // namespace velta
