#include "run_end/error_line.h"

#include <gtest/gtest.h>

#include <string>

namespace velta {
namespace {

// Three digits with leading zeros below 1000, every digit above: the line
// shows the exit code itself, up to the largest a Windows exit code holds.
TEST(ErrorLineTest, TheLineShowsTheWholeExitCode) {
  struct Case {
    int exitCode;
    ErrorSite site;
    std::string line;
  };
  const Case cases[] = {
      {6, ErrorSite::OpenConsole, "Runtime error 006 at 0000:0001.\r\n"},
      {32, ErrorSite::GroupLine, "Runtime error 032 at 0000:0030.\r\n"},
      {207, ErrorSite::TruncateToInteger, "Runtime error 207 at 0000:0060.\r\n"},
      {999, ErrorSite::FinalWriteOut, "Runtime error 999 at 0000:0040.\r\n"},
      {1000, ErrorSite::FinalWriteOut, "Runtime error 1000 at 0000:0040.\r\n"},
      {1117, ErrorSite::NextReadLine, "Runtime error 1117 at 0000:0023.\r\n"},
      {100230, ErrorSite::FinalWriteOut, "Runtime error 100230 at 0000:0040.\r\n"},
      {2147483647, ErrorSite::KeyOrderMemory, "Runtime error 2147483647 at 0000:0072.\r\n"},
      // A 32-bit Windows exit code past the largest int: as the system shows it.
      {-1, ErrorSite::Headings, "Runtime error 4294967295 at 0000:0010.\r\n"},
  };
  for (const Case& c : cases) {
    char room[ErrorLineRoom];
    EXPECT_EQ(FormatErrorLine(c.exitCode, c.site, room), c.line) << c.exitCode;
  }
}

}  // namespace
}  // namespace velta
