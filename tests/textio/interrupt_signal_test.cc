#include "textio/interrupt_signal.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_file.h"
#include "textio/pending_io.h"
#include "textio/text_stream.h"

namespace velta {
namespace {

// The rule as each system's request code asks it: a read stops at the first
// Ctrl-C, a write only at the second.
TEST(InterruptSignalTest, AReadStopsAtTheFirstCtrlCAndAWriteAtTheSecond) {
  struct Row {
    int count;
    bool readStops;
    bool writeStops;
  };
  const Row rows[] = {{0, false, false}, {1, true, false}, {2, true, true}};
  for (const Row& row : rows) {
    EXPECT_EQ(InterruptStops(InterruptPoint::Read, row.count), row.readStops) << row.count;
    EXPECT_EQ(InterruptStops(InterruptPoint::Write, row.count), row.writeStops) << row.count;
  }
}

TEST(InterruptSignalTest, TheCountStopsAtTwo) {
  ResetStreamsForTesting();
  const int expected[] = {1, 2, 2, 2};
  for (int count : expected) {
    CountInterrupt();
    EXPECT_EQ(interruptCount.load(), count);
    EXPECT_TRUE(InterruptStops(InterruptPoint::Read));
    EXPECT_EQ(InterruptStops(InterruptPoint::Write), count == 2);
  }
  ResetStreamsForTesting();
  EXPECT_FALSE(InterruptStops(InterruptPoint::Read));
}

// After a Ctrl-C no read request is made, whatever the input still holds:
// the line read is empty and the Ctrl-C is left pending for the check after.
TEST(InterruptSignalTest, AReadAfterACtrlCMakesNoRequestAndLeavesItPending) {
  for (int count : {0, 1}) {
    ResetStreamsForTesting();
    for (int i = 0; i < count; ++i) CountInterrupt();
    SystemHandle file = testing::ScratchFile("abc\r\n");
    InputStream stream;
    stream.Attach(file);
    char text[80];
    EXPECT_EQ(stream.ReadLine(text, 80).size(), count == 0 ? 3u : 0u) << count;
    EXPECT_EQ(pendingIoError, count == 0 ? 0 : InterruptPending) << count;
    EXPECT_EQ(stream.AtEnd(), count == 0) << count;
    testing::CloseScratchFile(file);
  }
  ResetStreamsForTesting();
}

}  // namespace
}  // namespace velta
