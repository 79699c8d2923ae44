// The exact summary (-x) run as a user runs it: random logs summarised three
// levels deep, each level read back with the record decoders against the sums
// of the original log; and what a summary of a summary writes again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "records/group_name.h"
#include "records/group_totals.h"
#include "support/line_builder.h"
#include "support/plain_line.h"
#include "support/run_binary.h"

namespace velta {
namespace {

using testing::ActivityLine;

struct Group {
  std::string key;
  GroupTotals totals;
};

// The groups of a log (or of a summary) as the program adds them up.
std::vector<Group> GroupsOf(const std::vector<std::string>& lines) {
  std::vector<Group> groups;
  for (const std::string& line : lines) {
    std::string key(KeyOf(line));
    if (groups.empty() || groups.back().key != key) groups.push_back({key, GroupTotals()});
    AccumulateRecord(groups.back().totals, line, false);
  }
  return groups;
}

std::string TwoDigits(unsigned value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02u", value % 100);
  return text;
}

std::string TimeText(std::uint64_t hundredths) {
  return TwoDigits(static_cast<unsigned>(hundredths / 360000)) + ":" +
         TwoDigits(static_cast<unsigned>(hundredths / 6000 % 60)) + ":" +
         TwoDigits(static_cast<unsigned>(hundredths / 100 % 60)) + "." +
         TwoDigits(static_cast<unsigned>(hundredths % 100));
}

std::string HexText(unsigned value) {
  char text[5];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

// A sorted log of groups of 1 to 8 lines: short and long times, small and
// near-FFFF calls, run counts absent, small, of five digits, or negative for
// a whole group.
std::vector<std::string> RandomLog(std::mt19937_64& random, int groups) {
  auto below = [&random](std::uint64_t bound) { return random() % bound; };
  std::vector<std::string> lines;
  for (int g = 0; g < groups; ++g) {
    char name[13];
    std::snprintf(name, sizeof name, "CMD%04d", g);
    bool negative = below(20) == 0;
    std::uint64_t timeScale = below(10) == 0 ? 35999999 : 3000;
    std::uint64_t callScale = below(5) == 0 ? 65536 : 400;
    int count = 1 + static_cast<int>(below(8));
    for (int i = 0; i < count; ++i) {
      std::string runs;
      std::uint64_t kind = below(100);
      if (negative) {
        runs = std::to_string(-1 - static_cast<int>(below(9999)));
      } else if (kind < 5) {
        runs = "99999";
      } else if (kind < 25) {
        runs = std::to_string(2 + below(500));
      }
      lines.push_back(ActivityLine(name, TimeText(below(timeScale + 1)),
                                   HexText(static_cast<unsigned>(below(callScale))),
                                   HexText(static_cast<unsigned>(below(callScale))),
                                   HexText(static_cast<unsigned>(65535 - below(callScale))), runs));
    }
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(ExactSummaryE2eTest, RandomLogsStayExactOverThreeLevels) {
  constexpr int Logs = 120;
  constexpr int Levels = 3;
  std::mt19937_64 random(18);
  long cases = 0;
  double worstDrift = 0;
  for (int log = 0; log < Logs; ++log) {
    std::vector<std::string> lines = RandomLog(random, 25);
    std::vector<Group> expected = GroupsOf(lines);
    std::string input = Joined(lines);
    for (int level = 1; level <= Levels; ++level) {
      SCOPED_TRACE("log " + std::to_string(log) + ", level " + std::to_string(level));
      testing::RunResult result = testing::RunVelta(input, {"-x"});
      ASSERT_EQ(result.exitCode, 0);
      ASSERT_EQ(result.console, testing::BannerLine);
      std::vector<std::string> summary = testing::ReportLines(result.out);
      for (const std::string& line : summary) ASSERT_EQ(testing::PlainLineFault(line), "") << line;
      std::vector<Group> back = GroupsOf(summary);
      ASSERT_EQ(back.size(), expected.size());
      for (std::size_t g = 0; g < back.size(); ++g) {
        const GroupTotals& want = expected[g].totals;
        const GroupTotals& got = back[g].totals;
        ASSERT_EQ(back[g].key, expected[g].key);
        ASSERT_EQ(got.runs, want.runs) << back[g].key;
        ASSERT_EQ(got.reads.value(), want.reads.value()) << back[g].key;
        ASSERT_EQ(got.writes.value(), want.writes.value()) << back[g].key;
        ASSERT_EQ(got.misc.value(), want.misc.value()) << back[g].key;
        double drift = std::fabs(got.time.value() - want.time.value());
        ASSERT_LT(drift, 0.01) << back[g].key;
        if (drift > worstDrift) worstDrift = drift;
        ++cases;
      }
      input = result.out;
    }
  }
  std::printf("-x over %d levels: %ld group cases, runs and calls exact, worst time drift %.9f s\n",
              Levels, cases, worstDrift);
  EXPECT_GE(cases, Logs * 25L * Levels);
}

// A summary of an exact summary writes the same fields again: its totals are
// whole hundredths and calls, which lose nothing. Only the carried columns,
// taken from the line after each group, move.
TEST(ExactSummaryE2eTest, ASummaryOfAnExactSummaryKeepsEveryField) {
  std::string log = testing::ReadFile(VELTA_SOURCE_DIR "/examples/activity.log");
  ASSERT_FALSE(log.empty());
  log += Joined({ActivityLine("ZBIG", "00:00:01.37", "0010", "0020", "0030", "99999"),
                 ActivityLine("ZBIG", "00:00:00.05", "0001", "0002", "0003", "99999"),
                 ActivityLine("ZBIG", "00:00:00.29", "0001", "0002", "0004")});
  testing::RunResult first = testing::RunVelta(log, {"-x"});
  testing::RunResult second = testing::RunVelta(first.out, {"-x"});
  testing::RunResult third = testing::RunVelta(second.out, {"-x"});
  ASSERT_EQ(third.exitCode, 0);
  std::vector<std::string> once = testing::ReportLines(first.out);
  std::vector<std::string> thrice = testing::ReportLines(third.out);
  ASSERT_EQ(thrice.size(), once.size());
  for (std::size_t i = 0; i < once.size(); ++i) {
    EXPECT_EQ(thrice[i].substr(0, 13), once[i].substr(0, 13)) << i;
    EXPECT_EQ(thrice[i].substr(31), once[i].substr(31)) << i;
  }
  // The bundled log's report, to the last digit, from the third level.
  testing::RunResult report =
      testing::RunVelta(testing::ReadFile(VELTA_SOURCE_DIR "/examples/activity.log"), {"-x"});
  for (int level = 2; level <= 3; ++level) report = testing::RunVelta(report.out, {"-x"});
  testing::RunResult standard = testing::RunVelta(report.out);
  EXPECT_EQ(standard.out, testing::ReadFile(VELTA_SOURCE_DIR "/examples/activity.report"));
}

TEST(ExactSummaryE2eTest, TheOthersLineIsPaddedAndSplitLikeAnyGroup) {
  // 100001 commands run once each, 0.29 s apiece, every one gathered.
  std::string log;
  for (int i = 0; i < 100001; ++i) {
    char name[13];
    std::snprintf(name, sizeof name, "S%07d", i);
    log += ActivityLine(name, "00:00:00.29", "0004", "0002", "0001") + "\r\n";
  }
  testing::RunResult summary = testing::RunVelta(log, {"-x", "-j"});
  ASSERT_EQ(summary.exitCode, 0);
  std::string others = "**others     carried text 1234 00:00:00.29 0004 0002 0001 ";
  EXPECT_EQ(summary.out, others + "99999\r\n" + others + "2\r\n");
  std::vector<Group> back = GroupsOf(testing::ReportLines(summary.out));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].totals.runs, 100001);
  EXPECT_LT(std::fabs(back[0].totals.time.value() - 100001 * 0.29), 0.01);
}

}  // namespace
}  // namespace velta
