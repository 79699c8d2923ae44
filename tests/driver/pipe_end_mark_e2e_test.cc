// An end mark on a pipe or a socket, with the data after it still to come,
// as `cat a.log b.log | velta` gives when a.log ends in 1A hex: under -c the
// rest is read to its end and the mark is noted wherever the data after it
// arrives; without -c reading stops at the mark and nothing more is asked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "run_end/error_site.h"
#include "support/child_run.h"
#include "support/trap_notes.h"

namespace velta {
namespace {

const std::string FirstLog = "ASM          12/14/91 09:51:40 00:00:10.19 01E1 00EC 0270    32\r\n";
const std::string SecondLog = "CC           01/06/92 09:12:40 00:00:04.10 0044 0012 0071    12\r\n";
const std::string FirstReport =
    "     326.1     10.19     481     236     624     32   ASM         \r\n";

// The two ends of a pipe, or of a socket pair, with the reading end first.
struct Channel {
  int ends[2] = {-1, -1};
};

Channel Open(bool socket) {
  Channel channel;
  int made = socket ? socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel.ends)
                    : pipe2(channel.ends, O_CLOEXEC);
  EXPECT_EQ(made, 0);
  return channel;
}

struct ChannelRun {
  testing::RunResult result;
  bool secondSent = false;  // velta was still reading when the rest came
};

// velta reads the first log and its end mark; once it has taken them, the
// second log follows, if velta still reads, and the writing end is closed.
ChannelRun RunOnChannel(bool socket, const std::vector<std::string>& args) {
  Channel channel = Open(socket);
  testing::ChildSpec setup;
  setup.args = args;
  setup.in = channel.ends[0];
  setup.out = testing::MemoryFile("stdout", "");
  setup.console = testing::MemoryFile("stderr", "");
  ChannelRun run;
  {
    testing::ChildRun velta(setup);
    const std::string head = FirstLog + "\x1A";
    EXPECT_EQ(write(channel.ends[1], head.data(), head.size()), static_cast<ssize_t>(head.size()));
    // Without -c velta ends on its own; under -c it waits for the rest.
    velta.WaitUntil(
        [&] {
          return testing::HasWrittenBanner(setup.console) &&
                 (socket || testing::BytesInPipe(channel.ends[0]) == 0);
        },
        "velta read the first log");
    signal(SIGPIPE, SIG_IGN);  // the writer of a pipe that velta has left
    run.secondSent = write(channel.ends[1], SecondLog.data(), SecondLog.size()) > 0;
    close(channel.ends[1]);
    run.result.exitCode = velta.Wait();
    signal(SIGPIPE, SIG_DFL);
  }
  close(channel.ends[0]);
  run.result.out = testing::ReadAllAndClose(setup.out);
  run.result.console = testing::ReadAllAndClose(setup.console);
  return run;
}

TEST(PipeEndMarkE2eTest, UnderCTheDataAfterAnEndMarkIsReadAndNotedWheneverItComes) {
  const std::string note = testing::NoteLine(
      "1 end mark (byte 1A hex) with data after it, at line 2", testing::EndMarkAdvice);
  for (bool socket : {false, true}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-c", "-v"}, std::vector<std::string>{"-v", "-u", "-c"}}) {
      SCOPED_TRACE(::testing::Message() << (socket ? "socket " : "pipe ") << args[1]);
      ChannelRun run = RunOnChannel(socket, args);
      EXPECT_EQ(run.result.out, FirstReport);
      EXPECT_EQ(run.result.console, testing::BannerLine + note);
      EXPECT_EQ(run.result.exitCode, ExitNotClean);
    }
  }
}

// The report is the same bytes either way; only the note and the exit code
// tell the run under -c apart.
TEST(PipeEndMarkE2eTest, WithoutCReadingStopsAtTheMark) {
  ChannelRun run = RunOnChannel(false, {"-v"});
  EXPECT_EQ(run.result.out, FirstReport);
  EXPECT_EQ(run.result.console, testing::BannerLine);
  EXPECT_EQ(run.result.exitCode, 0);
}

}  // namespace
}  // namespace velta
