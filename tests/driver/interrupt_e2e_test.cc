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
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/child_run.h"
#include "support/group_rows.h"
#include "support/run_binary.h"
#include "support/trap_notes.h"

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

// A Ctrl-C while a write-out waits on a full pipe: the block goes out whole
// and the run ends at the next read request, or under -u, which reads all
// before it writes, after the group being written. Either way the output is
// whole lines of the report, and not all of them.
TEST(InterruptE2eTest, OneInterruptLetsTheBlockOutAndEndsAtALineEnd) {
  const std::string sorted = testing::DistinctGroups(20000);  // 880000 bytes of report
  std::string reversed;
  for (int i = 19999; i >= 0; --i) reversed += testing::GroupLine(i);
  const std::string full = testing::RunVelta(sorted, {"-v", "-i"}).out;
  struct Case {
    const char* what;
    const std::string& input;
    std::vector<std::string> args;
  };
  const Case cases[] = {{"sorted", sorted, {"-v", "-i"}},
                        {"-u, the log in falling order", reversed, {"-v", "-i", "-u"}}};
  for (const Case& c : cases) {
    OnUnreadPipe run(c.input, c.args);
    ASSERT_TRUE(run.WaitForFullPipe()) << c.what;
    kill(run.child->Pid(), SIGINT);
    std::string out = run.Drain();
    EXPECT_EQ(run.child->Wait(), 255) << c.what;
    ASSERT_FALSE(out.empty()) << c.what;
    EXPECT_LT(out.size(), full.size()) << c.what;
    EXPECT_EQ(out.size() % LineBytes, 0u) << c.what << ": the output ends at a line end";
    EXPECT_EQ(out, full.substr(0, out.size())) << c.what;
  }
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
  // 5280 bytes of report: less than one block, so the end's write-out is the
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

// velta -v -i reading a pipe that the test writes, its report and console
// in memory files. inChild runs in the child before velta starts.
struct OnOpenPipe {
  explicit OnOpenPipe(std::function<void()> inChild = {}) {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    readEnd = fds[0];
    writeEnd = fds[1];
    ChildSpec setup;
    setup.args = {"-v", "-i"};
    setup.in = readEnd;
    setup.out = out;
    setup.console = console;
    setup.inChild = std::move(inChild);
    child = std::make_unique<ChildRun>(setup);
  }

  // Writes input and waits until velta has read it: the banner comes after
  // the Ctrl-C handler is settled, the read after that.
  void SendAndWaitUntilRead(const std::string& input) {
    EXPECT_EQ(write(writeEnd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    EXPECT_TRUE(child->WaitUntil(
        [&] { return testing::HasWrittenBanner(console) && testing::BytesInPipe(readEnd) == 0; },
        "velta read the lines"));
  }

  // Closes the pipe's writing end and gives the run's exit code and output.
  testing::RunResult CloseAndWait() {
    close(writeEnd);
    testing::RunResult result;
    result.exitCode = child->Wait();
    close(readEnd);
    result.console = testing::ReadAllAndClose(console);
    result.out = testing::ReadAllAndClose(out);
    return result;
  }

  int readEnd = -1;
  int writeEnd = -1;
  int console = testing::MemoryFile("stderr", "");
  int out = testing::MemoryFile("stdout", "");
  std::unique_ptr<ChildRun> child;
};

// The pipe's writer closes it, and the kernel sends SIGINT to velta from
// inside that close (SIGIO on the read end, with SIGINT as its signal): the
// read that waits returns the end of the data with the Ctrl-C already there,
// as when a Ctrl-C reaches a whole pipeline and ends its writer. input is
// what the writer sends before it closes.
testing::RunResult InterruptAsTheWriterCloses(const std::string& input) {
  OnOpenPipe run;
  run.SendAndWaitUntilRead(input);
  // Only now: a write into the pipe would send the signal too.
  EXPECT_EQ(fcntl(run.readEnd, F_SETOWN, run.child->Pid()), 0);
  EXPECT_EQ(fcntl(run.readEnd, F_SETSIG, SIGINT), 0);
  EXPECT_EQ(fcntl(run.readEnd, F_SETFL, fcntl(run.readEnd, F_GETFL) | O_ASYNC), 0);
  return run.CloseAndWait();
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
    std::function<void()> inChild;
    if (ignored) inChild = [] { signal(SIGINT, SIG_IGN); };
    OnOpenPipe run(inChild);
    run.SendAndWaitUntilRead("A\r\n");
    pid_t pid = run.child->Pid();
    EXPECT_EQ(IgnoresInterrupt(pid), ignored);
    kill(pid, SIGINT);
    ASSERT_TRUE(
        run.child->WaitUntil([pid] { return NoSignalPending(pid); }, "the signal was taken"));
    testing::RunResult result = run.CloseAndWait();
    const char* what = ignored ? "ignored" : "not ignored";
    EXPECT_EQ(result.exitCode, ignored ? 0 : 255) << what;
    EXPECT_EQ(result.out, ignored ? "       0.0      0.00      1   A\r\n" : "") << what;
    // A Ctrl-C ends the run without notes; the line of a name alone has one.
    EXPECT_EQ(result.console, testing::BannerLine + (ignored ? testing::TimeMisreadNote(1, 1) : ""))
        << what;
  }
}

}  // namespace
}  // namespace velta
