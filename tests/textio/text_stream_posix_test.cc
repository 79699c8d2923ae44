// The streams on what only POSIX has: a directory, a pseudo-terminal,
// /dev/null and /dev/full, and standard error moved with dup2.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "number/text_buffer.h"
#include "support/memory_file.h"
#include "textio/pending_io.h"
#include "textio/system_io.h"
#include "textio/text_stream.h"

namespace velta {
namespace {

TEST(TextStreamTest, AFailedReadIsLeftPending) {
  int fd = open("/", O_RDONLY | O_DIRECTORY);
  InputStream stream;
  stream.Attach(fd);
  char text[80];
  pendingIoError = 0;
  EXPECT_EQ(stream.ReadLine(text, 80).size(), 0u);
  EXPECT_EQ(pendingIoError, EISDIR);
  EXPECT_FALSE(stream.AtEnd());  // nothing is looked at while an error is pending
  pendingIoError = 0;
  close(fd);
}

// On a pipe, data after an end mark is known only when it came with the
// mark: the stream never waits for the writer to say more.
TEST(TextStreamTest, APipeTellsOfDataAfterTheEndMarkOnlyWhenItCameWithIt) {
  for (bool dataWithTheMark : {false, true}) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string bytes = dataWithTheMark ? "A\r\n\x1A"
                                          "B"
                                        : "A\r\n\x1A";
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    InputStream stream;
    stream.Attach(fds[0]);
    char text[80];
    EXPECT_EQ(stream.ReadLine(text, 80).size(), 1u);
    EXPECT_TRUE(stream.AtEnd());  // with the write end open: it must not wait
    EXPECT_EQ(stream.Traps().Tally(StreamTrap::DataAfterEndMark).places, dataWithTheMark ? 1u : 0u);
    close(fds[0]);
    close(fds[1]);
  }
}

// A terminal is written out at every line end; any other device, /dev/null
// among them, takes whole buffers as a file does.
TEST(TextStreamTest, OnlyATerminalIsWrittenOutAtEachLineEnd) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int terminal = open(ptsname(master), O_WRONLY | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  struct termios raw;
  ASSERT_EQ(tcgetattr(terminal, &raw), 0);
  cfmakeraw(&raw);  // the bytes as written, no LF made into CR LF
  ASSERT_EQ(tcsetattr(terminal, TCSANOW, &raw), 0);
  int devNull = open("/dev/null", O_WRONLY);
  for (int fd : {terminal, devNull}) {
    OutputStream stream;
    stream.Attach(fd);
    std::vector<char> storage(StreamBufferSize);
    stream.UseBuffer(storage.data(), storage.size());
    bool isTerminal = fd == terminal;
    EXPECT_EQ(stream.WritesOutEachLine(), isTerminal);
    WriteLine(stream, "abc");
    EXPECT_EQ(stream.BytesWaiting(), isTerminal ? 0u : 5u);
    WriteLine(stream, [](TextBuffer& line) { line.Append("defg"); });
    EXPECT_EQ(stream.BytesWaiting(), isTerminal ? 0u : 11u);
  }
  // The terminal may hand the lines over in pieces; a second at most.
  std::string shown;
  char chunk[16];
  for (int tries = 0; shown.size() < 11 && tries < 100; ++tries) {
    pollfd ready = {master, POLLIN, 0};
    if (poll(&ready, 1, 10) == 1) shown.append(chunk, read(master, chunk, sizeof chunk));
  }
  EXPECT_EQ(shown, "abc\r\ndefg\r\n");
  close(devNull);
  close(terminal);
  close(master);
}

TEST(TextStreamTest, TheConsoleIsWrittenOutAtEachLineEnd) {
  int saved = dup(STDERR_FILENO);
  int file = testing::MemoryFile("console");
  dup2(file, STDERR_FILENO);
  OutputStream console;
  OpenConsole(console);
  WriteLine(console, "banner");
  EXPECT_EQ(console.BytesWaiting(), 0u);
  EXPECT_EQ(lseek(file, 0, SEEK_END), 8);
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(file);
}

TEST(TextStreamTest, AFailedWriteIsLeftPendingAndLaterWritesAddNothing) {
  int fd = open("/dev/full", O_WRONLY);
  OutputStream stream;
  stream.Attach(fd);
  pendingIoError = 0;
  WriteLine(stream, "abc");
  stream.WriteOut();
  EXPECT_EQ(pendingIoError, ENOSPC);
  WriteLine(stream, "more");
  EXPECT_EQ(stream.BytesWaiting(), 0u);
  pendingIoError = 0;
  close(fd);
}

// The errors velta has words of its own for, and the system's message for
// any other, cut to the room it is given.
TEST(SystemIoTest, ErrorsOfTheirOwnKindAndTheSystemsMessage) {
  EXPECT_EQ(KindOfError(EBADF), SystemErrorKind::NotOpen);
  EXPECT_EQ(KindOfError(EISDIR), SystemErrorKind::Directory);
  EXPECT_EQ(KindOfError(ENOSPC), SystemErrorKind::DeviceFull);
  EXPECT_EQ(KindOfError(EPIPE), SystemErrorKind::PipeClosed);
  EXPECT_EQ(KindOfError(EIO), SystemErrorKind::Other);
  char room[160];
  EXPECT_EQ(SystemErrorMessage(EIO, room, sizeof room), std::string_view(std::strerror(EIO)));
  EXPECT_EQ(SystemErrorMessage(EIO, room, 5), std::string_view(std::strerror(EIO)).substr(0, 5));
}

}  // namespace
}  // namespace velta
