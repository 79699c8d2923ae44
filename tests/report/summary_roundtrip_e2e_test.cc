// A summary is again an activity log: reading it back gives the same groups,
// run counts and counts, and times that drop at most one hundredth (the
// truncation of x * 100 in a double).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "records/record_fields.h"
#include "records/record_layout.h"
#include "support/line_builder.h"
#include "support/run_binary.h"

namespace velta {
namespace {

TEST(SummaryRoundTripE2eTest, ASummaryReadsBackAsTheSameGroups) {
  std::string log = testing::ReadFile(VELTA_SOURCE_DIR "/examples/activity.log");
  ASSERT_FALSE(log.empty());
  testing::RunResult first = testing::RunVelta(log, {"-s"});
  testing::RunResult second = testing::RunVelta(first.out, {"-s"});
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_EQ(second.exitCode, 0);
  std::vector<std::string> once = testing::ReportLines(first.out);
  std::vector<std::string> twice = testing::ReportLines(second.out);
  ASSERT_EQ(once.size(), twice.size());
  ASSERT_GE(once.size(), 12u);
  for (std::size_t i = 0; i < once.size(); ++i) {
    SCOPED_TRACE(once[i]);
    EXPECT_EQ(testing::KeyOf(twice[i]), testing::KeyOf(once[i]));
    EXPECT_EQ(testing::Columns(twice[i], ReadsColumn), testing::Columns(once[i], ReadsColumn));
    double before = ElapsedSeconds(once[i]).value();
    double after = ElapsedSeconds(twice[i]).value();
    EXPECT_LE(after, before);
    EXPECT_GE(after, before - 0.0100001);
  }
}

// The run counts that a group of each size is written with: as many lines of
// the widest five-character count as it takes, and the rest.
struct LargeGroupCase {
  std::vector<std::string> counts;  // the count texts of the group's lines
  std::int64_t runs;                // what they add up to
  std::vector<long> lineRuns;       // the summary lines' run counts, in order
};

std::vector<long> Repeated(long value, std::size_t times, std::vector<long> rest = {}) {
  std::vector<long> runs(times, value);
  runs.insert(runs.end(), rest.begin(), rest.end());
  return runs;
}

const LargeGroupCase LargeGroupCases[] = {
    {{"99999"}, 99999, {99999}},
    {{"99999", "1"}, 100000, {99999, 1}},
    {{"99999", "99999"}, 199998, {99999, 99999}},
    {{"99999", "99999", "1"}, 199999, {99999, 99999, 1}},
    {{"-9999"}, -9999, {-9999}},
    {{"-9999", "-1"}, -10000, {-9999, -1}},
    {{"-1E6"}, -1000000, Repeated(-9999, 100, {-100})},
    // 2147483646 = 21475 * 99999 + 5121.
    {{"2.1E9", "4.7E7", "4.8E5", "3646"}, 2147483646, Repeated(99999, 21475, {5121})},
};

// The time, 1.25 s, and the counts are exact in binary, so the report of the
// summary must equal the report of the log byte for byte.
std::string LargeGroupLog(const LargeGroupCase& group) {
  std::string log;
  for (const std::string& count : group.counts) {
    log += testing::ActivityLine("HUGE", "00:00:01.25", "0100", "0020", "0003", count) + "\r\n";
  }
  return log + testing::ActivityLine("NEXT", "00:00:02.00", "0001", "0001", "0001") + "\r\n";
}

TEST(SummaryRoundTripE2eTest, GroupsOfAnyRunCountReadBackWhole) {
  for (const LargeGroupCase& group : LargeGroupCases) {
    SCOPED_TRACE(group.runs);
    std::string log = LargeGroupLog(group);
    testing::RunResult summary = testing::RunVelta(log, {"-s"});
    ASSERT_EQ(summary.exitCode, 0);
    std::vector<std::string> lines = testing::ReportLines(summary.out);
    ASSERT_EQ(lines.size(), group.lineRuns.size() + 1);
    for (std::size_t i = 0; i < group.lineRuns.size(); ++i) {
      // Every line is the group's, alike up to its count, which fits its
      // columns.
      ASSERT_EQ(lines[i].substr(0, CountColumn - 1), lines[0].substr(0, CountColumn - 1)) << i;
      ASSERT_LE(lines[i].size(), CountedLineLength) << i;
      ASSERT_EQ(std::stol(testing::CountTextOf(lines[i])), group.lineRuns[i]) << i;
    }
    EXPECT_EQ(testing::Columns(lines[0], KeyColumn, CarriedColumn - 1), "HUGE         ");
    EXPECT_EQ(testing::TimeAndCallsOf(lines[0]), "00:00:01.25 0100 0020 0003 ");

    testing::RunResult direct = testing::RunVelta(log, {"-v"});
    testing::RunResult merged = testing::RunVelta(summary.out, {"-v"});
    ASSERT_EQ(merged.exitCode, 0);
    EXPECT_EQ(merged.out, direct.out);
    std::vector<std::string> report = testing::ReportLines(merged.out);
    ASSERT_EQ(report.size(), 2u);
    // The run count stands before the gap and the 12-character name.
    const std::string& line = report[0];
    EXPECT_EQ(std::stoll(line.substr(line.rfind(' ', line.size() - 16) + 1)), group.runs);
  }
}

TEST(SummaryRoundTripE2eTest, TheOthersLineSplitsTheSameWay) {
  // 100001 commands run once each, every one gathered into "**others".
  std::string log;
  for (int i = 0; i < 100001; ++i) {
    char name[13];
    std::snprintf(name, sizeof name, "S%07d", i);
    log += testing::ActivityLine(name, "00:00:00.50", "0004", "0002", "0001") + "\r\n";
  }
  testing::RunResult summary = testing::RunVelta(log, {"-s", "-j"});
  ASSERT_EQ(summary.exitCode, 0);
  std::string others = "**others carried text 1234 00:00:00.50 0004 0002 0001 ";
  EXPECT_EQ(summary.out, others + "99999\r\n" + others + "2\r\n");
}

}  // namespace
}  // namespace velta
