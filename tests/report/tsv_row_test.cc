/*
 * Holds the row writer to exact text by calling the formatting functions directly, without
 * starting the program. Command names go through AppendTsvCommand alone, whole rows through
 * FormatGroupLine. Each whole row is compared with a literal, and where the name needs no escape
 * also with the fields cut out of the Standard or Short line made from the same totals, so a
 * layout that drifts from its counterpart shows up. The heading sets are checked last.
 */
#include "report/tsv_row.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "report/group_line_format.h"
#include "report/headings.h"

namespace velta {
namespace {

// The text is copied out because the buffer behind the view ends with this call.
std::string Command(std::string_view name) {
  TextBuffer out;
  AppendTsvCommand(out, name);
  return std::string(out.View());
}

TEST(TsvRowTest, CommandsAreEscapedAndLoseTheirTrailingBlanks) {
  struct Case {
    std::string_view name;
    std::string_view field;
  };
  // Only trailing blanks go: "TAB\t " loses its blank but keeps the tab as an escape. A backslash
  // is doubled, so a name spelled with a backslash and a t stays distinct from one holding a real
  // tab. The names with a NUL give their length, since a view made from a bare literal would stop
  // at the NUL.
  const Case cases[] = {
      {"ASM         ", "ASM"},
      {"ASM", "ASM"},
      {"", ""},
      {"            ", ""},
      {"  BACKUP    ", "  BACKUP"},
      {"TWO WORDS   ", "TWO WORDS"},
      {"A\tB        ", "A\\tB"},
      {"A\nB", "A\\nB"},
      {"A\rB", "A\\rB"},
      {"C:\\DOS\\", "C:\\\\DOS\\\\"},
      {"\\t", "\\\\t"},
      {"\t\t", "\\t\\t"},
      {"TAB\t ", "TAB\\t"},
      {"ENDS\t", "ENDS\\t"},
      {"\xFF\xE9\x80 ", "\xFF\xE9\x80"},
      {std::string_view("NUL\0BYTE", 8), "NUL\\0BYTE"},
      {std::string_view("\0\0", 2), "\\0\\0"},
      {"\\0", "\\\\0"},
      {"\x1B[31m", "\x1B[31m"},
      {"**others", "**others"},
  };
  for (const Case& c : cases) EXPECT_EQ(Command(c.name), c.field) << c.name;
}

std::string Row(LineLayout layout, const GroupTotals& totals, std::string_view name) {
  TextBuffer out;
  FormatGroupLine(out, layout, totals, totals.runs, name, "");
  return std::string(out.View());
}

// The standard (or short) line's fields: the numbers with their leading
// blanks trimmed, then the name after the three blanks, trailing blanks
// trimmed.
std::string FieldsOfLine(const std::string& line, int numbers) {
  std::string fields;
  std::size_t at = 0;
  for (int i = 0; i < numbers; ++i) {
    // Each pass starts on the blank that ended the number before, so padding of any width is
    // skipped, but two numbers with no blank between them would be read as one.
    at = line.find_first_not_of(' ', at);
    std::size_t end = line.find(' ', at);
    fields += line.substr(at, end - at) + "\t";
    at = end;
  }
  // Exactly three blanks are skipped, not all of them, so a name's own leading blanks stay in the
  // field.
  std::string name = line.substr(at + 3);
  // For a name of blanks only the search gives npos, which plus 1 wraps to 0, and the whole name
  // is erased.
  return fields + name.erase(name.find_last_not_of(' ') + 1);
}

// The order is time, runs, reads, writes, misc: over 2 runs, 12.5 averages 6.25 and 20, 6 and 100
// average 10, 3 and 50.
const GroupTotals Edit{Number(12.5), 2, Number(20), Number(6), Number(100)};

TEST(TsvRowTest, RowsHoldTheNumbersOfTheLinesWithoutPadding) {
  struct Case {
    const char* what;
    GroupTotals totals;
    std::string_view name;
    std::string_view row;       // -t
    std::string_view shortRow;  // -t -i
  };
  // The halfway case is the total, 12.25 to 12.3; its average, 3.0625, is simply nearer 3.06. In
  // the wide case 1234567890.123 averages to .10, not .12, because the digits after the eleventh
  // are zeros.
  const Case cases[] = {
      {"averages", Edit, "EDIT        ", "12.5\t6.25\t10\t3\t50\t2\tEDIT", "12.5\t6.25\t2\tEDIT"},
      {"a log line's own values",
       {Number(10.19), 1, Number(481), Number(236), Number(624)},
       "ASM         ",
       "10.2\t10.19\t481\t236\t624\t1\tASM",
       "10.2\t10.19\t1\tASM"},
      {"halfway values go by their 40-bit value",
       {Number(12.25), 4, Number(2), Number(6), Number(10)},
       "H",
       "12.3\t3.06\t1\t2\t3\t4\tH",
       "12.3\t3.06\t4\tH"},
      {"wide numbers are whole",
       {Number(1234567890.123), 1, Number(12345678), Number(0), Number(0)},
       "BIG",
       "1234567890.1\t1234567890.10\t12345678\t0\t0\t1\tBIG",
       "1234567890.1\t1234567890.10\t1\tBIG"},
      {"the largest time",
       {Number(1.7e38), 100000, Number(0), Number(0), Number(0)},
       "MAX",
       "170000000000000000000000000000000000000.0\t1700000000000000000000000000000000.00\t0\t0\t0"
       "\t100000\tMAX",
       "170000000000000000000000000000000000000.0\t1700000000000000000000000000000000.00\t100000\t"
       "MAX"},
      {"negative runs",
       {Number(-4), -2, Number(-64), Number(0), Number(0)},
       "NEG",
       "-4.0\t2.00\t32\t0\t0\t-2\tNEG",
       "-4.0\t2.00\t-2\tNEG"},
      {"signed zero digits",
       {Number(-0.001), 1, Number(0), Number(0), Number(0)},
       "Z",
       "-0.0\t-0.00\t0\t0\t0\t1\tZ",
       "-0.0\t-0.00\t1\tZ"},
      {"a name of blanks", Edit, "            ", "12.5\t6.25\t10\t3\t50\t2\t", "12.5\t6.25\t2\t"},
      {"a tab in the name", Edit, "A\tB", "12.5\t6.25\t10\t3\t50\t2\tA\\tB",
       "12.5\t6.25\t2\tA\\tB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string row = Row(LineLayout::TabSeparated, c.totals, c.name);
    std::string shortRow = Row(LineLayout::TabSeparatedShort, c.totals, c.name);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(shortRow, c.shortRow);
    // A name without a tab, LF, CR or backslash is the line's own field.
    if (c.name.find_first_of("\t\n\r\\") == std::string_view::npos) {
      // Six numbers come before the name in a standard line, three in a short one: total time,
      // average time and runs.
      EXPECT_EQ(row, FieldsOfLine(Row(LineLayout::Standard, c.totals, c.name), 6));
      EXPECT_EQ(shortRow, FieldsOfLine(Row(LineLayout::Short, c.totals, c.name), 3));
    }
  }
}

TEST(TsvRowTest, TheHeaderRowNamesEveryField) {
  // These must be ASSERTs: the checks below read element 0, which an empty set of headings does
  // not have.
  ASSERT_EQ(HeadingsOf(LineLayout::TabSeparated).size(), 1u);
  ASSERT_EQ(HeadingsOf(LineLayout::TabSeparatedShort).size(), 1u);
  EXPECT_EQ(HeadingsOf(LineLayout::TabSeparated)[0],
            "total_time\tavg_time\tavg_reads\tavg_writes\tavg_misc\truns\tcommand");
  EXPECT_EQ(HeadingsOf(LineLayout::TabSeparatedShort)[0], "total_time\tavg_time\truns\tcommand");
  EXPECT_TRUE(HeadingsOf(LineLayout::Summary).empty());
  // Comparing data() asks for the very same array, not just for equal text.
  EXPECT_EQ(HeadingsOf(LineLayout::Standard).data(), FullHeadings.data());
  EXPECT_EQ(HeadingsOf(LineLayout::Short).data(), ShortHeadings.data());
}

}  // namespace
}  // namespace velta
