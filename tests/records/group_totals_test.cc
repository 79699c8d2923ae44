/*
 * Checks how activity lines add up into the totals of a group. StartGroup sets the key and zeroes
 * the sums, then AccumulateRecord decodes one line at a time and adds its time and three
 * hexadecimal counts, each multiplied by the line's run count. FoldIntoOthers adds a group to a
 * collecting one, which PromoteOthers turns into the current group with a name of its own.
 * Failures come back as return values, so a caller that ignores them sees only the sums.
 */
#include "records/group_totals.h"

#include <gtest/gtest.h>

#include <string>

#include "support/error_line.h"
#include "support/line_builder.h"

namespace velta {
namespace {

using testing::ActivityLine;

// Starts from zeroed totals and drops what AccumulateRecord returns, so it suits only tests that
// judge the sums; tests of errors or refused counts call AccumulateRecord themselves.
GroupTotals Accumulated(std::initializer_list<std::string> lines, bool excludeIo = false) {
  GroupTotals totals;
  for (const std::string& line : lines) AccumulateRecord(totals, line, excludeIo);
  return totals;
}

TEST(GroupTotalsTest, StartGroupTakesTheKeyAndClearsTheSums) {
  GroupName name;
  // The initializers stand in the order time, runs, reads, writes, misc. All start nonzero so that
  // a sum left uncleared would show.
  GroupTotals totals{Number(5), 3, Number(1), Number(2), Number(3)};
  StartGroup(name, totals, "EDIT        rest of the line");
  EXPECT_EQ(name.View(), "EDIT        ");
  EXPECT_EQ(totals.time.value(), 0);
  EXPECT_EQ(totals.runs, 0);
  EXPECT_EQ(totals.misc.value(), 0);
  // A line shorter than the 12 key bytes is the whole key, without padding, and nothing of the
  // longer key before it remains.
  StartGroup(name, totals, "ab");
  EXPECT_EQ(name.View(), "ab");
  StartGroup(name, totals, "");
  EXPECT_EQ(name.View(), "");
}

TEST(GroupTotalsTest, LinesWithoutCountAddOneRunEach) {
  // The counts are hexadecimal in either case: 0010 is 16, 000a is 10, and 0100 plus 0001 gives
  // 257.
  GroupTotals totals = Accumulated({ActivityLine("LS", "00:00:01.50", "0010", "0002", "0100"),
                                    ActivityLine("LS", "00:00:02.25", "0001", "0000", "0001"),
                                    ActivityLine("LS", "00:01:00.00", "000a", "0000", "0000")});
  EXPECT_EQ(totals.runs, 3);
  EXPECT_EQ(totals.time.value(), 63.75);
  EXPECT_EQ(totals.reads.value(), 16 + 1 + 10);
  EXPECT_EQ(totals.writes.value(), 2);
  EXPECT_EQ(totals.misc.value(), 257);
}

TEST(GroupTotalsTest, TheCountWeightsEverySumAndTruncatesIntoRuns) {
  struct Case {
    std::string count;
    double weight;
    int runs;
  };
  // The weight multiplies the sums unrounded, while runs take it truncated toward zero: -2.5 gives
  // -2 runs, and .5 adds half the time but no run. A count that is no number, such as x, weighs 0.
  // The weights are whole or halves, so the products are exact and can be compared for equality.
  const Case cases[] = {{"    4", 4, 4}, {"2.5", 2.5, 2},    {"0", 0, 0},    {"x", 0, 0},
                        {"-1", -1, -1},  {"-2.5", -2.5, -2}, {".5", 0.5, 0}, {"1", 1, 1},
                        {"    1", 1, 1}, {"1.0", 1, 1},      {"1E0", 1, 1}};
  for (const Case& c : cases) {
    GroupTotals totals =
        Accumulated({ActivityLine("CC", "00:00:02.00", "0010", "0020", "0030", c.count)});
    EXPECT_EQ(totals.runs, c.runs) << c.count;
    EXPECT_EQ(totals.time.value(), 2 * c.weight) << c.count;
    EXPECT_EQ(totals.reads.value(), 16 * c.weight) << c.count;
    EXPECT_EQ(totals.writes.value(), 32 * c.weight) << c.count;
    EXPECT_EQ(totals.misc.value(), 48 * c.weight) << c.count;
  }
}

TEST(GroupTotalsTest, ExcludeIoDecodesNoCounts) {
  // Time and runs still accumulate, 2 s times 3 plus 1 s making 7, while a decoded FFFF would add
  // 65535 to its sum.
  GroupTotals totals = Accumulated({ActivityLine("CC", "00:00:02.00", "FFFF", "FFFF", "FFFF", "3"),
                                    ActivityLine("CC", "00:00:01.00", "FFFF", "FFFF", "FFFF")},
                                   true);
  EXPECT_EQ(totals.runs, 4);
  EXPECT_EQ(totals.time.value(), 7);
  EXPECT_EQ(totals.reads.value(), 0);
  EXPECT_EQ(totals.writes.value(), 0);
  EXPECT_EQ(totals.misc.value(), 0);
}

// Zero runs do not mean empty sums: 1 s times 2 plus 3 s times -2 leaves -4 s, so a division by
// runs needs its own check for zero.
TEST(GroupTotalsTest, CountsThatCancelLeaveZeroRuns) {
  GroupTotals totals = Accumulated({ActivityLine("CC", "00:00:01.00", "0001", "0", "0", "2"),
                                    ActivityLine("CC", "00:00:03.00", "0001", "0", "0", "-2")});
  EXPECT_EQ(totals.runs, 0);
  EXPECT_EQ(totals.time.value(), -4);
}

TEST(GroupTotalsTest, FoldAddsOneRunWhateverTheLines) {
  GroupTotals others;
  GroupTotals group{Number(1.5), 1, Number(2), Number(3), Number(4)};
  for (int i = 0; i < 5; ++i) FoldIntoOthers(others, group);
  EXPECT_EQ(others.runs, 5);
  EXPECT_EQ(others.time.value(), 7.5);
  EXPECT_EQ(others.reads.value(), 10);
  EXPECT_EQ(others.writes.value(), 15);
  EXPECT_EQ(others.misc.value(), 20);

  GroupTotals current;
  GroupName name;
  PromoteOthers(current, name, others);
  EXPECT_EQ(name.View(), "**others");
  EXPECT_EQ(current.runs, 5);
  EXPECT_EQ(current.misc.value(), 20);
}

// A line whose count, product or run sum leaves a range gives the error of
// the first step that met it, in the order time, runs, calls.
TEST(GroupTotalsTest, ALineOutOfRangeGivesTheErrorOfItsFirstFailingStep) {
  struct Row {
    const char* count;
    const char* time;
    double startTime;  // the group's time sum before the line
    std::int32_t startRuns;
    RecordError error;
  };
  // 2E9 fits a 32-bit integer but twice 2E9 does not, whereas 3E9 fails on its own truncation.
  // Their zero time keeps the time step from failing first. An empty count stands for one run,
  // which is one too many after 2147483647. 9E37 is too large for the runs as well, yet the time
  // sum is met earlier and names the error.
  const Row rows[] = {
      {"2E9", "00:00:00.00", 0, 0, RecordError::None},
      {"2E9", "00:00:00.00", 0, 2'000'000'000, RecordError::RunsTooMany},
      {"-2E9", "00:00:00.00", 0, -2'000'000'000, RecordError::RunsTooMany},
      {"", "00:00:00.00", 0, 2'147'483'647, RecordError::RunsTooMany},
      {"3E9", "00:00:00.00", 0, 0, RecordError::IntegerTooLarge},
      // 2 s times 1E38 runs: beyond the number range before the count is
      // truncated, which would fail too.
      {"1E38", "00:00:02.00", 0, 0, RecordError::ProductTooLarge},
      // The product fits; its sum with the group's time does not.
      {"9E37", "00:00:01.00", 1e38, 0, RecordError::SumTooLarge},
  };
  for (const Row& row : rows) {
    GroupTotals totals{Number(row.startTime), row.startRuns, Number(0), Number(0), Number(0)};
    std::string line = ActivityLine("BIG", row.time, "FFFF", "0", "0", row.count);
    AddedLine added = AccumulateRecord(totals, line, false);
    EXPECT_EQ(added.error, row.error) << row.count << " after " << row.startRuns;
    EXPECT_FALSE(added.countRefused) << row.count;
  }
}

TEST(GroupTotalsTest, ARefusedCountIsToldAndAddsNoRun) {
  GroupTotals totals;
  // The trailing blank makes the count unreadable, so it weighs 0; this is reported through
  // countRefused and not as an error. CountTextRefused gives the same verdict from the line alone,
  // and accepts leading blanks and a missing count.
  AddedLine added =
      AccumulateRecord(totals, ActivityLine("X", "00:00:01.00", "1", "1", "1", "1 "), false);
  EXPECT_TRUE(added.countRefused);
  EXPECT_EQ(added.error, RecordError::None);
  EXPECT_EQ(totals.runs, 0);
  EXPECT_TRUE(CountTextRefused(ActivityLine("X", "00:00:01.00", "1", "1", "1", "1 ")));
  EXPECT_FALSE(CountTextRefused(ActivityLine("X", "00:00:01.00", "1", "1", "1", "  12")));
  EXPECT_FALSE(CountTextRefused(ActivityLine("X", "00:00:01.00", "1", "1", "1", "")));
}

TEST(GroupTotalsTest, FoldingASumBeyondTheRangeIsAnError) {
  GroupTotals others{Number(LargestMagnitude), 1, Number(0), Number(0), Number(0)};
  GroupTotals single{Number(LargestMagnitude), 1, Number(0), Number(0), Number(0)};
  EXPECT_EQ(FoldIntoOthers(others, single), RecordError::SumTooLarge);
  GroupTotals small{Number(1), 1, Number(2), Number(3), Number(4)};
  GroupTotals gathered;
  EXPECT_EQ(FoldIntoOthers(gathered, small), RecordError::None);
  EXPECT_EQ(gathered.runs, 1);
  EXPECT_EQ(gathered.misc.value(), 4.0);
}

}  // namespace
}  // namespace velta
