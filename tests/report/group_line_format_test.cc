/*
 * Checks how a group's totals become one line of text and the decisions made before that. The
 * totals hold sums, and FormatGroupLine divides them by the group's runs, so the expected lines
 * show averages beside the summed time. The run count printed on a line is a separate argument,
 * because LineRuns may cap it for a summary. The last test fixes whether a group gets a line, in
 * which layout and with which line end.
 */
#include "report/group_line_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "records/carried_columns.h"

namespace velta {
namespace {

// Prints totals.runs as the line's count, so this helper only covers groups that fit on one line.
// The carried columns are cut from lineText, which only the summary rows supply.
std::string Line(LineLayout layout, const GroupTotals& totals, std::string_view name,
                 std::string_view lineText = "") {
  TextBuffer out;
  FormatGroupLine(out, layout, totals, totals.runs, name, CarriedColumns::In(lineText));
  return std::string(out.View());
}

// Over 2 runs this averages 6.25 s and 10, 3 and 50 calls, which a summary writes in hex as 000A,
// 0003 and 0032.
const GroupTotals Edit{Number(12.5), 2, Number(20), Number(6), Number(100)};
constexpr std::string_view EditName = "EDIT        ";
//                                   1   5    10   15   20   25   30   35   40   45
constexpr std::string_view NextLine = "NEXTCOMMAND  ABCDEFGHIJKLMNOPQR00:00:01.00 0001 0002 0003";

// Each layout's columns, and how odd values fill them.
TEST(GroupLineFormatTest, LayoutsPutEachFieldInItsColumns) {
  const GroupTotals one{Number(75), 1, Number(0), Number(0), Number(0)};
  // The time needs 12 characters where its column has 10, and the reads need 8 where theirs has 7.
  const GroupTotals wide{Number(1234567890.123), 1, Number(12345678), Number(0), Number(0)};
  // Negative sums over negative runs give positive averages: -64 / -2 is 32, or 0020 in hex.
  const GroupTotals negative{Number(-4), -2, Number(-64), Number(0), Number(0)};
  const GroupTotals truncated{Number(3.999), 1, Number(10.9), Number(0), Number(0)};
  // The averages 2.5, 0.25 and 0.75 must read 3, 0 and 1, so a half goes up here.
  const GroupTotals fractions{Number(10), 4, Number(10), Number(1), Number(3)};
  struct Row {
    const char* what;
    LineLayout layout;
    const GroupTotals& totals;
    std::string_view name;
    std::string_view lineText;
    std::string_view line;
  };
  // Carried text starts at column 14 of lineText: the 18-character text yields "defgh", and the
  // 10-character one yields nothing.
  const Row rows[] = {
      {"standard", LineLayout::Standard, Edit, EditName, "",
       "      12.5      6.25      10       3      50      2   EDIT        "},
      {"short", LineLayout::Short, Edit, EditName, "",
       "      12.5      6.25      2   EDIT        "},
      {"summary: an activity line", LineLayout::Summary, Edit, EditName, NextLine,
       "EDIT         ABCDEFGHIJKLMNOPQR00:00:06.25 000A 0003 0032 2"},
      {"summary after a short line", LineLayout::Summary, one, "**others", "short line",
       "**others 00:01:15.00 0000 0000 0000 1"},
      {"summary carries what the line has", LineLayout::Summary, one, "X", "0123456789abcdefgh",
       "X defgh00:01:15.00 0000 0000 0000 1"},
      {"averages that are not whole are rounded", LineLayout::Standard, fractions, EditName, "",
       "      10.0      2.50       3       0       1      4   EDIT        "},
      {"wide numbers push the line right", LineLayout::Standard, wide, "BIG", "",
       "1234567890.1 1234567890.10 12345678       0       0      1   BIG"},
      {"negative runs, standard", LineLayout::Standard, negative, "NEG", "",
       "      -4.0      2.00      32       0       0     -2   NEG"},
      {"negative runs, summary", LineLayout::Summary, negative, "NEG", "",
       "NEG 00:00:02.00 0020 0000 0000 -2"},
      {"summary averages truncate", LineLayout::Summary, truncated, "T", "",
       "T 00:00:03.99 000A 0000 0000 1"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Line(row.layout, row.totals, row.name, row.lineText), row.line) << row.what;
  }
}

TEST(GroupLineFormatTest, SummaryLinesHoldAtMostFiveCharactersOfRuns) {
  struct Case {
    LineLayout layout;
    std::int32_t remaining;
    std::int32_t lineRuns;
  };
  // The sign takes one of the five characters, so the negative limit is -9999, not -99999. The
  // other layouts pass the count through uncapped.
  const Case cases[] = {
      {LineLayout::Summary, 1, 1},
      {LineLayout::Summary, 99999, 99999},
      {LineLayout::Summary, 100000, 99999},
      {LineLayout::Summary, 2147483647, 99999},
      {LineLayout::Summary, -1, -1},
      {LineLayout::Summary, -9999, -9999},
      {LineLayout::Summary, -10000, -9999},
      {LineLayout::Summary, -2147483647 - 1, -9999},
      {LineLayout::Standard, 2147483647, 2147483647},
      {LineLayout::Short, -10000, -10000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineRuns(c.layout, c.remaining), c.lineRuns) << c.remaining;
  }
}

TEST(GroupLineFormatTest, ASummaryLineAveragesOverTheWholeGroup) {
  // Dividing by the 200000 runs gives 1.25 s and 10 reads; dividing by the printed 99999 would
  // give 2.50 s and 20 reads.
  const GroupTotals big{Number(250000), 200000, Number(2000000), Number(0), Number(200000)};
  TextBuffer out;
  FormatGroupLine(out, LineLayout::Summary, big, 99999, EditName, CarriedColumns::In(NextLine));
  EXPECT_EQ(out.View(), "EDIT         ABCDEFGHIJKLMNOPQR00:00:01.25 000A 0000 0001 99999");
}

TEST(GroupLineFormatTest, DecisionOrder) {
  GroupTotals totals;
  totals.runs = 1;
  EXPECT_EQ(DecideGroup(totals, true), GroupOutcome::Fold);
  EXPECT_EQ(DecideGroup(totals, false), GroupOutcome::Write);
  totals.runs = 0;
  EXPECT_EQ(DecideGroup(totals, true), GroupOutcome::Drop);
  EXPECT_EQ(DecideGroup(totals, false), GroupOutcome::Drop);
  // Folding needs exactly one run, so -1 is written even with the flag set.
  totals.runs = -1;
  EXPECT_EQ(DecideGroup(totals, true), GroupOutcome::Write);
  totals.runs = 2;
  EXPECT_EQ(DecideGroup(totals, true), GroupOutcome::Write);
  // The summary flag overrides the short flag, which otherwise picks the short form of the plain
  // or tab-separated layout.
  EXPECT_EQ(ChooseLayout(true, false, true), LineLayout::Summary);
  EXPECT_EQ(ChooseLayout(false, false, true), LineLayout::Short);
  EXPECT_EQ(ChooseLayout(false, false, false), LineLayout::Standard);
  EXPECT_EQ(ChooseLayout(false, true, false), LineLayout::TabSeparated);
  EXPECT_EQ(ChooseLayout(false, true, true), LineLayout::TabSeparatedShort);
  EXPECT_EQ(LineEndOf(LineLayout::TabSeparated), LineEnd::Lf);
  EXPECT_EQ(LineEndOf(LineLayout::TabSeparatedShort), LineEnd::Lf);
  EXPECT_EQ(LineEndOf(LineLayout::Standard), LineEnd::CrLf);
  EXPECT_EQ(LineEndOf(LineLayout::Short), LineEnd::CrLf);
  EXPECT_EQ(LineEndOf(LineLayout::Summary), LineEnd::CrLf);
}

}  // namespace
}  // namespace velta
