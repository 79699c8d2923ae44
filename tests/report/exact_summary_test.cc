// Groups of every shape through the exact summary and read back with the
// record decoders: runs and calls exact, time within a hundredth, every line
// a plain activity line, and no more lines than the shape needs.
#include "report/exact_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "records/carried_columns.h"
#include "records/group_name.h"
#include "report/exact_line.h"
#include "report/group_line_format.h"
#include "report/group_line_loop.h"
#include "support/line_builder.h"
#include "support/plain_line.h"

namespace velta {
namespace {

using testing::ActivityLine;

// Twelve characters, the padded name field. In NextLine below, the carried text starts at column
// 14 and fills 18 columns, so the time starts at column 32. The substr(31) checks depend on these
// widths.
constexpr std::string_view Name = "GROUP       ";
//                                     1   5    10   15   20   25   30
constexpr std::string_view NextLine = "NEXT         carried 14 to 31  00:00:01.00 0001 0001 0001";

// Serves both ends of the tests: it builds a group from log lines and adds up the lines written
// for it. Each line counts by its run count, so a count of 3 adds its time and calls three times
// and a negative count subtracts them.
GroupTotals TotalsOf(const std::vector<std::string>& lines) {
  GroupTotals totals;
  for (const std::string& line : lines) AccumulateRecord(totals, line, false);
  return totals;
}

// The lines the program writes for a group under -x.
std::vector<std::string> ExactLines(const GroupTotals& group, std::string_view name,
                                    std::string_view lineText, ExactShape* shape = nullptr) {
  std::string_view carried = CarriedColumns::In(lineText);
  if (shape) *shape = PlanExactSummary(group, SummaryColumnsWhole(name, carried)).shape;
  std::vector<std::string> lines;
  ForEachExactLine(FinishedGroup{group, name, carried}, [&lines](const auto& format) {
    TextBuffer out;
    format(out);
    lines.emplace_back(out.View());
  });
  return lines;
}

// Holds a group's read-back lines to its totals.
void ExpectReadsBack(const GroupTotals& group, const std::vector<std::string>& lines) {
  GroupTotals back = TotalsOf(lines);
  EXPECT_EQ(back.runs, group.runs);
  EXPECT_EQ(back.reads.value(), group.reads.value());
  EXPECT_EQ(back.writes.value(), group.writes.value());
  EXPECT_EQ(back.misc.value(), group.misc.value());
  // Runs and calls are whole numbers and must be equal, but hundredths such as 0.29 have no exact
  // binary form, so sums added up in another order may differ slightly.
  EXPECT_LT(std::fabs(back.time.value() - group.time.value()), 0.01)
      << back.time.value() << " for " << group.time.value();
  for (const std::string& line : lines) {
    EXPECT_EQ(testing::PlainLineFault(line), "") << line;
    // One key on every line makes a later reading gather them into a single group again.
    EXPECT_EQ(KeyOf(line), KeyOf(lines.front()));
  }
}

// The first 31 columns are the same in every case, so they are left out of the expected lines and
// checked separately.
struct ShapeCase {
  const char* what;
  std::vector<std::string> log;  // the group's lines
  ExactShape shape;
  std::vector<std::string> lines;  // columns 32 to the end of each line written
};

// Writes and misc stay at 2 and 3 a run, so only time and reads can leave a remainder. An empty
// count stands for one run.
std::string Line(std::string_view time, std::string_view reads, std::string_view count = "") {
  return ActivityLine(Name, time, reads, "0002", "0003", count);
}

const ShapeCase ShapeCases[] = {
    {"one run that the summary layout keeps",
     {Line("00:00:05.00", "000A")},
     ExactShape::AsSummary,
     {"00:00:05.00 000A 0002 0003 1"}},
    {"0.29 s alone, which the summary layout writes as 0.28",
     {Line("00:00:00.29", "0001")},
     ExactShape::Segments,
     {"00:00:00.29 0001 0002 0003 1"}},
    {"two runs: the bulk at the truncated averages, one run with the rest",
     {Line("00:00:01.00", "0003"), Line("00:00:01.05", "0004")},
     ExactShape::Segments,
     {"00:00:01.02 0003 0002 0003 1", "00:00:01.03 0004 0002 0003 1"}},
    {"averages that lose nothing",
     {Line("00:00:01.25", "0100", "3"), Line("00:00:01.25", "0100", "5")},
     ExactShape::AsSummary,
     {"00:00:01.25 0100 0002 0003 8"}},
    {"99999 runs in one line",
     {Line("00:00:01.00", "0001", "99998"), Line("00:00:01.01", "0002")},
     ExactShape::Segments,
     {"00:00:01.00 0001 0002 0003 99998", "00:00:01.01 0002 0002 0003 1"}},
    {"100000 runs: the bulk fills one line, the last run another",
     {Line("00:00:01.00", "0001", "99999"), Line("00:00:01.01", "0002")},
     ExactShape::Segments,
     {"00:00:01.00 0001 0002 0003 99999", "00:00:01.01 0002 0002 0003 1"}},
    {"100000 runs that lose nothing, split as the summary layout splits them",
     {Line("00:00:01.00", "0001", "99999"), Line("00:00:01.00", "0001")},
     ExactShape::AsSummary,
     {"00:00:01.00 0001 0002 0003 99999", "00:00:01.00 0001 0002 0003 1"}},
    {"a negative total: negative counts, positive fields",
     {Line("00:00:01.07", "0001", "-3"), Line("00:00:01.08", "0002", "-4")},
     ExactShape::Segments,
     {"00:00:01.07 0001 0002 0003 -6", "00:00:01.11 0005 0002 0003 -1"}},
    {"near 100 hours a run: the bulk rises so that the last run fits",
     {Line("99:59:59.99", "FFFF", "2"), Line("99:59:59.98", "FFFF")},
     ExactShape::Segments,
     {"99:59:59.99 FFFF 0002 0003 2", "99:59:59.98 FFFF 0002 0003 1"}},
    {"calls whose remainder no single run holds",
     {Line("00:00:01.00", "0001", "70000"), Line("00:00:01.00", "0000", "29995"),
      Line("00:00:01.01", "0000", "5")},
     ExactShape::Segments,
     {"00:00:01.01 0001 0002 0003 5", "00:00:01.00 0001 0002 0003 69995",
      "00:00:01.00 0000 0002 0003 30000"}},
    // The first segment is one run long: the one write is its only remainder.
    {"a remainder of one, on the first run alone",
     {ActivityLine(Name, "00:00:01.00", "0001", "0000", "0003", "70000"),
      ActivityLine(Name, "00:00:01.00", "0000", "0000", "0003", "29999"),
      ActivityLine(Name, "00:00:01.00", "0000", "0001", "0003")},
     ExactShape::Segments,
     {"00:00:01.00 0001 0001 0003 1", "00:00:01.00 0001 0000 0003 69999",
      "00:00:01.00 0000 0000 0003 30000"}},
    {"remainders of several fields that end at different runs",
     {ActivityLine(Name, "00:00:00.02", "0001", "0001", "0000", "5"),
      ActivityLine(Name, "00:00:00.01", "0001", "0001", "0000", "39995"),
      ActivityLine(Name, "00:00:00.01", "0001", "0000", "0000", "30000"),
      ActivityLine(Name, "00:00:00.01", "0000", "0000", "0000", "30000")},
     ExactShape::Segments,
     {"00:00:00.02 0001 0001 0000 5", "00:00:00.01 0001 0001 0000 39995",
      "00:00:00.01 0001 0000 0000 30000", "00:00:00.01 0000 0000 0000 30000"}},
};

TEST(ExactSummaryTest, EveryShapeReadsBackToItsTotals) {
  for (const ShapeCase& c : ShapeCases) {
    SCOPED_TRACE(c.what);
    GroupTotals group = TotalsOf(c.log);
    ExactShape shape;
    std::vector<std::string> lines = ExactLines(group, Name, NextLine, &shape);
    EXPECT_EQ(shape, c.shape);
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].substr(0, 31), std::string(Name) + " carried 14 to 31  ") << i;
      EXPECT_EQ(lines[i].substr(31), c.lines[i]) << i;
    }
    // The text check alone would accept a wrong expected line; this also holds the lines to the
    // totals of the log.
    ExpectReadsBack(group, lines);
  }
}

// Where the summary layout loses nothing, -x writes its very bytes.
TEST(ExactSummaryTest, ALosslessGroupIsWrittenAsTheSummaryLayoutWritesIt) {
  const GroupTotals group =
      TotalsOf({Line("00:00:01.25", "0100", "99999"), Line("00:00:01.25", "0100", "50002")});
  std::vector<std::string> lines = ExactLines(group, Name, NextLine);
  ASSERT_EQ(lines.size(), 2u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    TextBuffer out;
    FormatGroupLine(out, LineLayout::Summary, group, i == 0 ? 99999 : 50002, Name,
                    CarriedColumns::In(NextLine));
    EXPECT_EQ(lines[i], out.View());
  }
}

// A short name ("**others") and a short last line are padded, so that the
// fields still stand in their columns.
TEST(ExactSummaryTest, AShortNameAndAShortCarriedTextArePadded) {
  // The carried text has 18 characters, of which the first 13 are skipped. That leaves "defgh",
  // padded with 13 blanks to column 31.
  const GroupTotals group = TotalsOf({Line("00:00:00.29", "0001"), Line("00:00:00.29", "0001")});
  std::vector<std::string> lines = ExactLines(group, OthersName, "0123456789abcdefgh");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "**others     defgh             00:00:00.29 0001 0002 0003 2");
  ExpectReadsBack(group, lines);
}

// A group no plain lines can hold is written as the summary layout writes it.
TEST(ExactSummaryTest, AGroupBeyondPlainLinesIsWrittenAsTheSummaryLayout) {
  // Negative counts leave one run with a total it cannot show: in the first log, 2 × 1.00 − 3.00
  // gives −1.00 s.
  const std::vector<std::string> logs[] = {
      // 1 run whose time total is negative.
      {Line("00:00:01.00", "0005", "2"), Line("00:00:03.00", "0001", "-1")},
      // 1 run of 0x1FFFE reads.
      {Line("00:00:01.00", "FFFF", "2"), Line("00:00:01.00", "0000", "-1")},
      // 100 hours and more a run.
      {Line("99:59:59.99", "0001", "2"), Line("00:00:00.05", "0001", "-1")},
  };
  for (const std::vector<std::string>& log : logs) {
    SCOPED_TRACE(log.back());
    GroupTotals group = TotalsOf(log);
    EXPECT_EQ(PlanExactSummary(group, true).shape, ExactShape::Unrepresentable);
  }
}

// The fewest lines: a group of one value takes as many lines as its runs
// need; otherwise no plan takes fewer than two. The lines written are
// counted for every plan, those the summary layout writes included.
TEST(ExactSummaryTest, PlansTakeNoMoreLinesThanTheRunsNeed) {
  struct Row {
    std::int32_t runs;
    double time;
    double reads;
    std::int64_t lines;
  };
  const Row rows[] = {
      {2, 0.03, 0, 2},         {199998, 1999.98, 199998, 2}, {199998, 1999.99, 0, 3},
      {100000, 1000.01, 0, 2}, {-10000, -100.01, -10000, 2}, {-9999, -99.99, 0, 1},
      {-20000, -200.00, 0, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.runs);
    GroupTotals group{Number(row.time), row.runs, Number(row.reads), Number(0), Number(0)};
    ExactSummary plan = PlanExactSummary(group, true);
    const std::vector<std::string> lines = ExactLines(group, Name, NextLine);
    EXPECT_EQ(static_cast<std::int64_t>(lines.size()), row.lines);
    if (plan.shape == ExactShape::Segments) {
      EXPECT_EQ(ExactLineCount(plan), row.lines);
    } else {
      EXPECT_EQ(plan.shape, ExactShape::AsSummary);
    }
    ExpectReadsBack(group, lines);
  }
}

}  // namespace
}  // namespace velta
