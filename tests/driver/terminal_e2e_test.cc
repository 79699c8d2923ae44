// The binary on a terminal (a pseudo-terminal the test holds both sides of):
// the report written out line by line as each line ends, and typed input
// whose data runs out in the middle of a line (Ctrl-D after some bytes).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/run_binary.h"
#include "support/trap_notes.h"

namespace velta {
namespace {

using testing::ChildRun;
using testing::ChildSpec;

// The short-layout line of a group of one run whose line carries no time.
std::string Row(const std::string& name) {
  return "       0.0      0.00      1   " + name + "\r\n";
}

struct Terminal {
  Terminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    side = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(side, 0);
  }
  ~Terminal() {
    close(side);
    close(master);
  }
  void Configure(void (*change)(termios&)) {
    termios modes;
    ASSERT_EQ(tcgetattr(side, &modes), 0);
    change(modes);
    ASSERT_EQ(tcsetattr(side, TCSANOW, &modes), 0);
  }
  // What the master shows now, without waiting.
  std::string Shown() {
    std::string bytes;
    char chunk[4096];
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    for (ssize_t got; (got = read(master, chunk, sizeof chunk)) > 0;) bytes.append(chunk, got);
    return bytes;
  }
  std::size_t Unread() const {
    int waiting = 0;
    return ioctl(side, FIONREAD, &waiting) == 0 ? static_cast<std::size_t>(waiting) : 0;
  }

  int master = -1;
  int side = -1;  // the terminal the child is given
};

TEST(TerminalE2eTest, TheReportShowsEachLineAsItEnds) {
  Terminal terminal;
  terminal.Configure([](termios& modes) { cfmakeraw(&modes); });  // bytes shown as written
  int input[2];
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  ChildSpec setup;
  setup.args = {"-v", "-i"};
  setup.in = input[0];
  setup.out = terminal.side;
  setup.console = testing::MemoryFile("stderr", "");
  ChildRun child(setup);
  ASSERT_EQ(write(input[1], "A\r\nB\r\n", 6), 6);
  // A's line is shown while the input is still open: B's line ended A's group.
  std::string shown;
  ASSERT_TRUE(child.WaitUntil(
      [&] {
        shown += terminal.Shown();
        return shown.size() >= Row("A").size();
      },
      "A's line was shown"));
  EXPECT_EQ(shown, Row("A"));
  close(input[1]);
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(shown + terminal.Shown(), Row("A") + Row("B"));
  close(input[0]);
  // Lines of a name alone have no time: a note says so.
  EXPECT_EQ(testing::ReadAllAndClose(setup.console),
            testing::BannerLine + testing::TimeMisreadNote(2, 1));
}

// The state letter of a process: S while it waits in a read request.
char ProcessState(pid_t pid) {
  std::string stat = testing::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  std::size_t after = stat.rfind(')');
  return after == std::string::npos || after + 2 >= stat.size() ? '?' : stat[after + 2];
}

// Under -u no group is complete before the input ends, so a terminal shows
// nothing until then.
TEST(TerminalE2eTest, UnderUNothingIsShownUntilTheInputEnds) {
  Terminal terminal;
  terminal.Configure([](termios& modes) { cfmakeraw(&modes); });
  int input[2];
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  ChildSpec setup;
  setup.args = {"-v", "-i", "-u"};
  setup.in = input[0];
  setup.out = terminal.side;
  setup.console = testing::MemoryFile("stderr", "");
  ChildRun child(setup);
  ASSERT_EQ(write(input[1], "B\r\nA\r\nC\r\n", 9), 9);
  ASSERT_TRUE(child.WaitUntil(
      [&] {
        int waiting = 0;
        return ioctl(input[0], FIONREAD, &waiting) == 0 && waiting == 0 &&
               ProcessState(child.Pid()) == 'S';
      },
      "velta read the lines and waits for more"));
  EXPECT_EQ(terminal.Shown(), "");
  close(input[1]);
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(terminal.Shown(), Row("A") + Row("B") + Row("C"));
  close(input[0]);
  close(setup.console);
}

struct TypedCase {
  const char* what;
  std::vector<std::string> typed;  // each waits until velta has read the one before
  std::string report;
};

// Lines typed in canonical mode with CR passed as it is: Ctrl-D hands over
// what the line holds so far, and Ctrl-D at the start of a line is the end of
// the data. A line's rest after a Ctrl-D is read by a new request as part of
// the same line; only the data running out ends a line early.
TEST(TerminalE2eTest, ALineGoesOnAfterACtrlDInItsMiddle) {
  const TypedCase cases[] = {
      {"the rest after a Ctrl-D", {"abc\x04", "def\r\n", "\x04"}, Row("abcdef")},
      {"two Ctrl-D in a row end the line",
       {"abc\x04", "\x04", "def\r\n", "\x04"},
       Row("abc") + Row("def")},
      {"the rest after two Ctrl-D in a line",
       {"ab\x04", "cd\x04", "ef\r\n", "\x04"},
       Row("abcdef")},
  };
  for (const TypedCase& c : cases) {
    Terminal terminal;
    terminal.Configure([](termios& modes) {
      modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
      modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    });
    ChildSpec setup;
    setup.args = {"-v", "-i"};
    setup.in = terminal.side;
    setup.out = testing::MemoryFile("stdout", "");
    setup.console = testing::MemoryFile("stderr", "");
    ChildRun child(setup);
    for (const std::string& typed : c.typed) {
      ASSERT_TRUE(child.WaitUntil(
          [&] { return testing::HasWrittenBanner(setup.console) && terminal.Unread() == 0; },
          "velta read what was typed"))
          << c.what;
      ASSERT_EQ(write(terminal.master, typed.data(), typed.size()),
                static_cast<ssize_t>(typed.size()));
    }
    EXPECT_EQ(child.Wait(), 0) << c.what;
    EXPECT_EQ(testing::ReadAllAndClose(setup.out), c.report) << c.what;
    close(setup.console);
  }
}

}  // namespace
}  // namespace velta
