// A summary is an activity log again, so it can be summarised again, and that
// summary again. Over three rounds every group keeps its name, its run count
// (beyond 16 bits and five digits, negative and from fractional counts too)
// and its three counts; its average time drops by at most one hundredth a round (the
// truncation of x * 100 in a double) and never grows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "records/record_fields.h"
#include "support/line_builder.h"
#include "support/run_binary.h"

namespace velta {
namespace {

using testing::ActivityLine;

// The run count of a summary line: its text from the count's column.
long RunsOf(const std::string& line) { return std::stol(testing::CountTextOf(line)); }

std::string LogWithLargeRunCounts() {
  std::string log = testing::ReadFile(VELTA_SOURCE_DIR "/examples/activity.log");
  const std::vector<std::string> lines = {
      // 40000 runs: past the 16 bits of the original run count.
      ActivityLine("BUSY", "00:00:01.37", "0010", "0020", "0030", "20000"),
      ActivityLine("BUSY", "00:00:00.05", "0001", "0002", "0003", "20000"),
      // Five digits is the widest run count that a line holds.
      ActivityLine("MAXFIVE", "00:02:03.04", "FFFF", "0000", "1234", "99999"),
      // More runs than that are written as several summary lines.
      ActivityLine("HUGE", "00:00:00.50", "0002", "0004", "0008", "2.5E5"),
      ActivityLine("HUGE", "00:00:00.50", "0002", "0004", "0008", "1E9"),
      ActivityLine("NEGHUGE", "00:00:00.25", "0010", "0000", "0001", "-25E3"),
      ActivityLine("NEGATIVE", "00:00:07.77", "00A0", "00B0", "00C0", "-9999"),
      // 2.5 + 2.5 weighs the sums by 5 but adds 2 + 2 runs.
      ActivityLine("FRACTION", "00:00:03.33", "0007", "0008", "0009", "2.5"),
      ActivityLine("FRACTION", "00:00:03.33", "0007", "0008", "0009", "2.5"),
      // A count of 0 adds no run: no line in any round.
      ActivityLine("ZERO", "00:00:09.00", "0001", "0001", "0001", "0"),
      ActivityLine("ZZ-LAST", "99:59:59.99", "0001", "0001", "0001"),
  };
  for (const std::string& line : lines) log += line + "\r\n";
  return log;
}

TEST(SummaryOfSummariesE2eTest, ThreeRoundsKeepRunCountsAndCounts) {
  std::vector<std::vector<std::string>> rounds;
  std::string input = LogWithLargeRunCounts();
  for (int round = 0; round < 3; ++round) {
    testing::RunResult result = testing::RunVelta(input, {"-s"});
    ASSERT_EQ(result.exitCode, 0) << "round " << round + 1;
    rounds.push_back(testing::ReportLines(result.out));
    input = result.out;
  }

  const std::vector<std::string>& first = rounds[0];
  ASSERT_EQ(first.size(), 19u + 10003 + 3);
  std::map<std::string, long> runsByName;
  for (const std::string& line : first) runsByName[testing::KeyOf(line)] += RunsOf(line);
  EXPECT_EQ(runsByName["BUSY        "], 40000);
  EXPECT_EQ(runsByName["MAXFIVE     "], 99999);
  EXPECT_EQ(runsByName["HUGE        "], 1000250000);
  EXPECT_EQ(runsByName["NEGHUGE     "], -25000);
  EXPECT_EQ(runsByName["NEGATIVE    "], -9999);
  EXPECT_EQ(runsByName["FRACTION    "], 4);
  EXPECT_EQ(runsByName.count("ZERO        "), 0u);

  for (std::size_t round = 1; round < rounds.size(); ++round) {
    const std::vector<std::string>& before = rounds[round - 1];
    const std::vector<std::string>& after = rounds[round];
    ASSERT_EQ(after.size(), before.size()) << "round " << round + 1;
    for (std::size_t i = 0; i < before.size(); ++i) {
      SCOPED_TRACE("round " + std::to_string(round + 1) + ": " + before[i]);
      EXPECT_EQ(testing::KeyOf(after[i]), testing::KeyOf(before[i]));
      EXPECT_EQ(RunsOf(after[i]), RunsOf(before[i]));
      EXPECT_EQ(testing::CallsOf(after[i]), testing::CallsOf(before[i]));
      double was = ElapsedSeconds(before[i]).value();
      double now = ElapsedSeconds(after[i]).value();
      EXPECT_LE(now, was);
      EXPECT_GE(now, was - 0.0100001);
    }
  }
}

}  // namespace
}  // namespace velta
