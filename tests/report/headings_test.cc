#include "report/headings.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "number/text_buffer.h"
#include "report/group_line_format.h"

namespace velta {
namespace {

// Where a heading's bytes stand: the 0xFF columns and the runs of text.
struct ColumnMap {
  std::size_t length;
  std::vector<std::size_t> ffColumns;
  std::vector<std::pair<std::size_t, std::string_view>> words;
};

void ExpectLayout(std::string_view line, const ColumnMap& map) {
  ASSERT_EQ(line.size(), map.length);
  std::string expected(map.length, ' ');
  for (std::size_t column : map.ffColumns) expected[column - 1] = '\xFF';
  for (const auto& [column, word] : map.words) expected.replace(column - 1, word.size(), word);
  EXPECT_EQ(line, expected);
}

TEST(HeadingsTest, FullSetColumns) {
  std::span<const std::string_view> lines = HeadingsOf(LineLayout::Standard);
  ASSERT_EQ(lines.size(), 3u);
  ExpectLayout(lines[0], {48,
                          {1, 2, 47, 48},
                          {{5, "Total"},
                           {14, "Average"},
                           {23, "--"},
                           {26, "Sys"},
                           {30, "Call"},
                           {35, "Averages"},
                           {44, "--"}}});
  ExpectLayout(lines[1], {63,
                          {1, 2, 47},
                          {{5, "Time"},
                           {15, "Time"},
                           {24, "Reads"},
                           {32, "Writes"},
                           {41, "Misc"},
                           {48, "Runs"},
                           {57, "Command"}}});
  ExpectLayout(lines[2], {67,
                          {1},
                          {{2, std::string_view("----------")},
                           {13, "---------"},
                           {23, "-------"},
                           {31, "-------"},
                           {39, "-------"},
                           {47, "------"},
                           {54, "--------------"}}});
}

TEST(HeadingsTest, ShortSetColumns) {
  std::span<const std::string_view> lines = HeadingsOf(LineLayout::Short);
  ASSERT_EQ(lines.size(), 3u);
  ExpectLayout(lines[0], {24, {1, 2, 23, 24}, {{5, "Total"}, {14, "Average"}}});
  ExpectLayout(lines[1],
               {39, {1, 2, 23}, {{5, "Time"}, {15, "Time"}, {24, "Runs"}, {33, "Command"}}});
  ExpectLayout(
      lines[2],
      {43, {1}, {{2, "----------"}, {13, "---------"}, {23, "------"}, {30, "--------------"}}});
}

// The columns [first, last] of each run of bytes that are neither blank nor
// 0xFF, counted from 1.
struct Span {
  std::size_t first, last;
};
std::vector<Span> Runs(std::string_view line) {
  std::vector<Span> runs;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ' || line[i] == '\xFF') continue;
    std::size_t start = i;
    while (i + 1 < line.size() && line[i + 1] != ' ' && line[i + 1] != '\xFF') ++i;
    runs.push_back({start + 1, i + 1});
  }
  return runs;
}

// A group whose every number fills its column's width: 99999999.9 s over 101
// runs averages 990098.01 s, and each call sum averages 9999999.
GroupTotals FullWidthTotals() {
  GroupTotals totals;
  totals.time = Number(99999999.9);
  totals.runs = 101;
  totals.reads = totals.writes = totals.misc = Number(9999999.0 * 101);
  return totals;
}

// The dashes of the last heading line stand over the group line's fields,
// one column to the right, after the heading's leading 0xFF: each number's
// run of dashes has its width, and the command's ends over a 12-byte name's
// end and starts in the gap before it. Each heading word of the line above
// stands within its field's dashes.
void ExpectHeadingsOverFields(LineLayout layout) {
  TextBuffer out;
  FormatGroupLine(out, layout, FullWidthTotals(), 999999, "ABCDEFGHIJKL", "");
  std::vector<Span> fields = Runs(out.View());
  std::span<const std::string_view> headings = HeadingsOf(layout);
  ASSERT_EQ(headings.size(), 3u);
  std::vector<Span> dashes = Runs(headings[2]);
  ASSERT_EQ(dashes.size(), fields.size()) << out.View();
  for (std::size_t k = 0; k + 1 < fields.size(); ++k) {
    EXPECT_EQ(dashes[k].first, fields[k].first + 1) << "field " << k << ": " << out.View();
    EXPECT_EQ(dashes[k].last, fields[k].last + 1) << "field " << k << ": " << out.View();
  }
  const Span& name = fields.back();
  EXPECT_EQ(dashes.back().last, name.last + 1);
  EXPECT_GT(dashes.back().first, fields[fields.size() - 2].last + 1);
  EXPECT_LE(dashes.back().first, name.first + 1);

  std::size_t k = 0;
  for (const Span& word : Runs(headings[1])) {
    while (k < dashes.size() && dashes[k].last < word.last) ++k;
    ASSERT_LT(k, dashes.size()) << "a heading word past the last field";
    EXPECT_GE(word.first, dashes[k].first) << "a heading word across two fields";
  }
}

TEST(HeadingsTest, EachHeadingStandsOverItsFieldInTheStandardLayout) {
  ExpectHeadingsOverFields(LineLayout::Standard);
}

TEST(HeadingsTest, EachHeadingStandsOverItsFieldInTheShortLayout) {
  ExpectHeadingsOverFields(LineLayout::Short);
}

}  // namespace
}  // namespace velta
