// The exit code of a run-time error: velta's own numbers as they are, and a
// system's number moved out of their way where this system's exit codes
// leave room for that (Windows).
#include "run_end/exit_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "textio/pending_io.h"
#include "textio/system_io.h"

namespace velta {
namespace {

// Every exit code velta gives of its own.
constexpr int OwnCodes[] = {0,
                            ErrorShortWrite,
                            ErrorWriteTookNothing,
                            ErrorDivisionByZero,
                            ErrorOutOfMemory,
                            ErrorNumberOverflow,
                            ErrorIntegerRange,
                            ErrorRunsOverflow,
                            ExitOptionsNotUnderstood,
                            ExitNotClean,
                            ErrorTooManyKeys,
                            ExitInterrupted};

bool IsOwn(int code) {
  return std::find(std::begin(OwnCodes), std::end(OwnCodes), code) != std::end(OwnCodes);
}

// The program's own numbers, at their sites and at the streams' sites where
// the streams give them, are the exit code whatever the system.
TEST(ExitCodeTest, VeltasOwnNumbersAreTheirOwnExitCodes) {
  const RunFault own[] = {
      {ErrorTooManyKeys, ErrorSite::KeyTableFull},
      {ErrorIntegerRange, ErrorSite::TruncateToInteger},
      {ErrorOutOfMemory, ErrorSite::KeyTableMemory},
      {ErrorShortWrite, ErrorSite::FinalWriteOut},
      {ErrorWriteTookNothing, ErrorSite::GroupLine},
  };
  for (RunFault fault : own) EXPECT_EQ(ExitCodeOf(fault), fault.errorNumber) << fault.errorNumber;
}

#ifdef _WIN32
// Windows: a system number that is one of velta's codes, or whose low 8 bits
// are (all that Git Bash, or Linux under Wine, sees), exits moved by
// SystemErrorShift; any other exits as it is.
TEST(ExitCodeTest, AWindowsNumberThatCouldBeTakenForOneOfVeltasIsMoved) {
  struct Case {
    int systemNumber;
    int exitCode;
  };
  const Case cases[] = {
      {6, 6},          // ERROR_INVALID_HANDLE
      {109, 109},      // ERROR_BROKEN_PIPE
      {230, 100230},   // ERROR_BAD_PIPE: -u's too many commands
      {232, 232},      // ERROR_NO_DATA
      {233, 233},      // ERROR_PIPE_NOT_CONNECTED
      {255, 100255},   // ERROR_EA_LIST_INCONSISTENT: a Ctrl-C's 255
      {995, 995},      // ERROR_OPERATION_ABORTED
      {1231, 101231},  // ERROR_NETWORK_UNREACHABLE, 207 in its low 8 bits
      {1280, 101280},  // 0 in its low 8 bits: a run that went well
      {101, 100101},   // at an input site no stream's own number
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExitCodeOf({c.systemNumber, ErrorSite::NextReadLine}), c.exitCode) << c.systemNumber;
    EXPECT_EQ(ExitCodeOf({c.systemNumber, ErrorSite::OpenConsole}), c.exitCode) << c.systemNumber;
  }
}

// Over every Windows error number (16 bits): no exit code, in full or in its
// low 8 bits, is one of velta's own, and only such a number is moved.
TEST(ExitCodeTest, NoWindowsNumberExitsWithACodeOfVeltas) {
  for (int number = 1; number <= 0xFFFF; ++number) {
    int exitCode = ExitCodeOf({number, ErrorSite::FirstReadLine});
    ASSERT_FALSE(IsOwn(exitCode) || IsOwn(exitCode & 0xFF)) << number << " exits with " << exitCode;
    bool collides = IsOwn(number) || IsOwn(number & 0xFF);
    ASSERT_EQ(exitCode, collides ? number + SystemErrorShift : number) << number;
  }
}
#else
// POSIX: the system's numbers are clear of velta's codes (Linux's stay below
// 134) and an exit code keeps 8 bits: the number is the exit code.
TEST(ExitCodeTest, APosixNumberIsTheExitCode) {
  for (int number : {EBADF, EISDIR, ENOSPC, EPIPE, EIO}) {
    EXPECT_FALSE(IsOwn(number)) << number;
    EXPECT_EQ(ExitCodeOf({number, ErrorSite::FinalWriteOut}), number) << number;
  }
}
#endif

}  // namespace
}  // namespace velta
