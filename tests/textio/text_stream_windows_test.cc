// The streams on what Windows hands a program: a handle open for writing
// only, one open for reading only, the NUL device, and standard error set
// with SetStdHandle.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "number/text_buffer.h"
#include "support/windows_run.h"
#include "textio/pending_io.h"
#include "textio/system_io.h"
#include "textio/text_stream.h"

namespace velta {
namespace {

SystemHandle AsSystemHandle(HANDLE handle) { return reinterpret_cast<SystemHandle>(handle); }

TEST(TextStreamWindowsTest, AFailedReadIsLeftPending) {
  HANDLE file = testing::TemporaryFile("", GENERIC_WRITE);
  InputStream stream;
  stream.Attach(AsSystemHandle(file));
  char text[80];
  pendingIoError = 0;
  EXPECT_EQ(stream.ReadLine(text, 80).size(), 0u);
  EXPECT_EQ(pendingIoError, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(stream.AtEnd());  // nothing is looked at while an error is pending
  pendingIoError = 0;
  CloseHandle(file);
}

TEST(TextStreamWindowsTest, AFailedWriteIsLeftPendingAndLaterWritesAddNothing) {
  HANDLE file = testing::TemporaryFile("", GENERIC_READ);
  OutputStream stream;
  stream.Attach(AsSystemHandle(file));
  pendingIoError = 0;
  WriteLine(stream, "abc");
  stream.WriteOut();
  EXPECT_EQ(pendingIoError, ERROR_ACCESS_DENIED);
  WriteLine(stream, "more");
  EXPECT_EQ(stream.BytesWaiting(), 0u);
  pendingIoError = 0;
  CloseHandle(file);
}

// NUL is a character device but no console: it takes whole buffers, as a
// file does, and is not written out at each line end.
TEST(TextStreamWindowsTest, TheNulDeviceTakesWholeBuffers) {
  HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(nul, INVALID_HANDLE_VALUE);
  EXPECT_EQ(KindOf(AsSystemHandle(nul)), HandleKind::Device);
  OutputStream stream;
  stream.Attach(AsSystemHandle(nul));
  std::vector<char> storage(StreamBufferSize);
  stream.UseBuffer(storage.data(), storage.size());
  EXPECT_FALSE(stream.WritesOutEachLine());
  WriteLine(stream, "abc");
  EXPECT_EQ(stream.BytesWaiting(), 5u);
  pendingIoError = 0;
  stream.WriteOut();
  EXPECT_EQ(pendingIoError, 0);
  CloseHandle(nul);
}

TEST(TextStreamWindowsTest, TheConsoleIsStandardErrorWrittenOutAtEachLineEnd) {
  HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
  HANDLE file = testing::TemporaryFile();
  SetStdHandle(STD_ERROR_HANDLE, file);
  OutputStream console;
  pendingIoError = 0;
  OpenConsole(console);
  WriteLine(console, "banner");
  EXPECT_EQ(console.BytesWaiting(), 0u);
  EXPECT_EQ(testing::ReadAllAndClose(file), "banner\r\n");
  // With no standard error at all, the console stays closed with error 6.
  SetStdHandle(STD_ERROR_HANDLE, nullptr);
  OutputStream missing;
  OpenConsole(missing);
  EXPECT_EQ(pendingIoError, ERROR_INVALID_HANDLE);
  pendingIoError = 0;
  SetStdHandle(STD_ERROR_HANDLE, saved);
}

// The errors velta has words of its own for: every way Windows tells that
// the reader of a pipe has gone is the closed pipe, as EPIPE is on POSIX.
TEST(SystemIoWindowsTest, ErrorsOfTheirOwnKind) {
  struct Case {
    DWORD error;
    SystemErrorKind kind;
  };
  const Case cases[] = {
      {ERROR_INVALID_HANDLE, SystemErrorKind::NotOpen},
      {ERROR_ACCESS_DENIED, SystemErrorKind::NotOpen},
      {ERROR_DIRECTORY, SystemErrorKind::Directory},
      {ERROR_DISK_FULL, SystemErrorKind::DeviceFull},
      {ERROR_HANDLE_DISK_FULL, SystemErrorKind::DeviceFull},
      {ERROR_BROKEN_PIPE, SystemErrorKind::PipeClosed},
      {ERROR_NO_DATA, SystemErrorKind::PipeClosed},
      {ERROR_PIPE_NOT_CONNECTED, SystemErrorKind::PipeClosed},
      {ERROR_BAD_PIPE, SystemErrorKind::Other},
      {ERROR_IO_DEVICE, SystemErrorKind::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOfError(static_cast<int>(c.error)), c.kind) << c.error;
}

// The system's message, cut to the room it is given, however little; whole
// where it fits, without its full stop and CR LF.
TEST(SystemIoWindowsTest, TheSystemsMessageIsCutToItsRoom) {
  for (DWORD error : {ERROR_ACCESS_DENIED, ERROR_BAD_PIPE, ERROR_IO_DEVICE}) {
    char whole[1024];
    std::string message(SystemErrorMessage(static_cast<int>(error), whole, sizeof whole));
    ASSERT_GT(message.size(), 6u) << error;
    EXPECT_NE(message.back(), '.') << error;
    EXPECT_EQ(message.find('\n'), std::string::npos) << error;
    for (std::size_t size : {std::size_t{1}, std::size_t{5}, message.size() - 1, message.size()}) {
      std::vector<char> room(size);
      EXPECT_EQ(SystemErrorMessage(static_cast<int>(error), room.data(), size),
                message.substr(0, size))
          << error << " in " << size << " bytes";
    }
  }
}

}  // namespace
}  // namespace velta
