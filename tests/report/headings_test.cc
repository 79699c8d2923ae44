#include "report/headings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  const HeadingSet& lines = HeadingLines(false);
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
  const HeadingSet& lines = HeadingLines(true);
  ExpectLayout(lines[0], {24, {1, 2, 23, 24}, {{5, "Total"}, {14, "Average"}}});
  ExpectLayout(lines[1],
               {39, {1, 2, 23}, {{5, "Time"}, {15, "Time"}, {24, "Runs"}, {33, "Command"}}});
  ExpectLayout(
      lines[2],
      {43, {1}, {{2, "----------"}, {13, "---------"}, {23, "------"}, {30, "--------------"}}});
}

}  // namespace
}  // namespace velta
