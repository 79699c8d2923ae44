// WriteFixed writes a whole value without decimals as its integer text, by
// WriteInteger. Here the two are held equal for whole numbers of the 32-bit
// range, and whole lines are held to the same line built by the plain paths
// (WriteFixedExact for every number, IntegerToText for the runs) over hundreds
// of thousands of random groups, over groups of one run at the edges of the
// line written from a log line's integers (report/one_run_line.h) and over
// groups of several runs, in fixed columns (report/fixed_column_line.h) or not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "number/fixed_notation.h"
#include "number/fixed_notation_paths.h"
#include "number/number_text.h"
#include "number/text_buffer.h"
#include "records/digit_time.h"
#include "records/group_totals.h"
#include "report/fixed_column_line.h"
#include "report/group_line_format.h"
#include "report/one_run_line.h"
#include "support/fixed_text.h"

namespace velta {
namespace {

using velta::testing::FixedExactText;
using velta::testing::FixedText;

std::string Integer(std::int32_t value, std::size_t width) {
  TextBuffer out;
  WriteInteger(out, value, width);
  return std::string(out.View());
}

// The standard line (withCounts) or the short one as the layout defines it,
// every number by a plain path.
std::string PlainLine(const GroupTotals& totals, std::string_view name, bool withCounts) {
  TextBuffer out;
  WriteFixedExact(out, totals.time, 10, 1);
  out.Append(' ');
  WriteFixedExact(out, PerRun(totals.time, totals.runs), 9, 2);
  out.Append(' ');
  if (withCounts) {
    for (Number sum : {totals.reads, totals.writes, totals.misc}) {
      WriteFixedExact(out, PerRun(sum, totals.runs), 7, 0);
      out.Append(' ');
    }
  }
  auto runsText = IntegerToText(totals.runs);
  if (runsText.View().size() < 6) out.AppendBlanks(6 - runsText.View().size());
  out.Append(runsText.View());
  out.Append("   ");
  out.Append(name);
  return std::string(out.View());
}

std::string PlainStandardLine(const GroupTotals& totals, std::string_view name) {
  return PlainLine(totals, name, true);
}

std::string PlainShortLine(const GroupTotals& totals, std::string_view name) {
  return PlainLine(totals, name, false);
}

std::string Line(LineLayout layout, const GroupTotals& totals, std::string_view name) {
  TextBuffer out;
  FormatGroupLine(out, layout, totals, totals.runs, name, "");
  return std::string(out.View());
}

// value * count as a weighted line adds it; such products stay in range.
Number Times(Number value, Number count) {
  RangeError error = RangeError::None;
  Number product = Product(value, count, error);
  EXPECT_EQ(error, RangeError::None);
  return product;
}

// Groups of one run at the edges of the line written from a log line's
// integers: whichever way it is written, the line is the plain paths' line,
// and which way follows from the values alone, not from how they were made.
TEST(GroupLineFormatPathsTest, OneRunGroupsMatchTheLineOfThePlainPaths) {
  const Number largestTime = TimeOfParts(LargestDigitSeconds, 99);
  const Number counted(1.5);
  auto oneRun = [](Number time, Number reads, Number writes, Number misc) {
    return GroupTotals{time, 1, reads, writes, misc};
  };
  auto timeOnly = [&oneRun](Number time) { return oneRun(time, Number(1), Number(2), Number(3)); };
  auto countsOnly = [&oneRun](double reads, double writes, double misc) {
    return oneRun(TimeOfParts(1, 0), Number(reads), Number(writes), Number(misc));
  };
  struct Row {
    const char* what;
    GroupTotals totals;
    bool standardFromIntegers;
    bool shortFromIntegers;
  };
  const Row rows[] = {
      {"a line of digits", countsOnly(12, 0, 0x1F3A), true, true},
      {"zero", oneRun(Number(0.0), Number(0), Number(0), Number(0)), true, true},
      {"the largest time", timeOnly(largestTime), true, true},
      {"the largest time as written", timeOnly(Number(362439.99)), true, true},
      {"the largest counts", countsOnly(0xFFFF, 0xFFFF, 0xFFFF), true, true},
      {"a count past four hex digits", countsOnly(0, 0x10000, 0), false, true},
      {"a negative count", countsOnly(-1, 0, 0), false, true},
      {"a count of a half", countsOnly(0, 0, 0.5), false, true},
      {"a tie rounded up", timeOnly(TimeOfParts(12, 25)), true, true},
      {"a tie rounded down", timeOnly(TimeOfParts(14, 25)), true, true},
      {"a tie below a second", timeOnly(TimeOfParts(0, 5)), true, true},
      {"a tie short of a carry", timeOnly(TimeOfParts(9, 95)), true, true},
      {"a tie carried into the seconds", timeOnly(TimeOfParts(0, 95)), true, true},
      {"a carry into a seventh digit", timeOnly(TimeOfParts(99999, 96)), true, true},
      {"a negative time", timeOnly(TimeOfParts(-1, 50)), false, false},
      {"a negative zero time", timeOnly(Number(-0.0)), false, false},
      {"the time after the largest", timeOnly(Number(LargestDigitSeconds + 1.0)), false, false},
      {"a time past a line's hundredths", timeOnly(Number(1.005)), false, false},
      {"a line of 1.5 runs",
       oneRun(Times(TimeOfParts(3, 3), counted), Times(Number(3), counted), Number(0), Number(0)),
       false, false},
      {"a line of 1.5 runs whose values are whole",
       oneRun(Times(TimeOfParts(3, 0), counted), Times(Number(2), counted), Number(0), Number(0)),
       true, true},
      {"two runs", {TimeOfParts(12, 25), 2, Number(2), Number(2), Number(2)}, false, false},
      {"minus one run", {TimeOfParts(12, 25), -1, Number(2), Number(2), Number(2)}, false, false},
  };
  constexpr std::string_view name = "NAME        ";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Line(LineLayout::Standard, row.totals, name), PlainStandardLine(row.totals, name));
    EXPECT_EQ(Line(LineLayout::Short, row.totals, name), PlainShortLine(row.totals, name));
    EXPECT_EQ(OneRunValuesOf(row.totals, row.totals.runs, true).has_value(),
              row.standardFromIntegers);
    EXPECT_EQ(OneRunValuesOf(row.totals, row.totals.runs, false).has_value(),
              row.shortFromIntegers);
  }
  // A line that stands for more runs of the group, or fewer, is never written
  // from the integers.
  const GroupTotals one{TimeOfParts(12, 25), 1, Number(1), Number(1), Number(1)};
  EXPECT_FALSE(OneRunValuesOf(one, 2, true).has_value());
  EXPECT_FALSE(OneRunValuesOf(one, 0, false).has_value());
}

TEST(GroupLineFormatPathsTest, WholeNumbersReadTheSameAsIntegers) {
  std::vector<double> values = {0, 2147483647.0, -2147483647.0, -2147483648.0};
  for (double power = 1; power < 3e9; power *= 10) {
    for (double near : {power - 1, power, power + 1}) {
      values.push_back(near);
      values.push_back(-near);
    }
  }
  for (double power = 1; power < 3e9; power *= 2) {
    values.push_back(power);
    values.push_back(-power);
  }
  std::mt19937_64 random(42);
  for (int n = 0; n < 1'000'000; ++n) {
    auto whole = static_cast<std::int32_t>(random());
    values.push_back(n % 2 ? whole
                           : std::trunc(std::ldexp(static_cast<double>(whole),
                                                   -static_cast<int>(random() % 31))));
  }
  for (double value : values) {
    if (!(std::fabs(value) < 2147483648.0)) continue;
    std::string expected = FixedText(value, 7, 0);
    ASSERT_EQ(Integer(static_cast<std::int32_t>(value), 7), expected) << value;
    ASSERT_EQ(FixedExactText(value, 7, 0), expected) << value;
  }
}

// Sums as groups make them: whole counts, counts weighted by fractions,
// negative counts, and sums near the edges of the whole-number path.
double RandomSum(std::mt19937_64& random) {
  switch (random() % 6) {
    case 0:
      return static_cast<double>(random() % 65536);
    case 1:
      return static_cast<double>(random() % 65536) * 2.5;
    case 2:
      return -static_cast<double>(random() % 65536);
    case 3:
      return std::ldexp(static_cast<double>(random() % 1000), 21 + static_cast<int>(random() % 14));
    case 4:
      return 2147483648.0 + static_cast<double>(static_cast<int>(random() % 5) - 2);
    default:
      return static_cast<double>(random() >> 11) * 0x1p-20;
  }
}

TEST(GroupLineFormatPathsTest, StandardLinesMatchTheLineOfThePlainPaths) {
  std::mt19937_64 random(7);
  for (int n = 0; n < 400'000; ++n) {
    GroupTotals totals;
    static constexpr std::int32_t Runs[] = {1, 1, 1, 2, 3, 7, 10, -1, 32767, 100000};
    totals.runs = Runs[random() % 10];
    totals.time = Number(static_cast<double>(random() % 3600000) / 100);
    totals.reads = Number(RandomSum(random));
    totals.writes = Number(RandomSum(random));
    totals.misc = Number(RandomSum(random));
    TextBuffer out;
    FormatGroupLine(out, LineLayout::Standard, totals, totals.runs, "NAME        ", "");
    ASSERT_EQ(std::string(out.View()), PlainStandardLine(totals, "NAME        "))
        << totals.runs << " runs, " << totals.reads.value() << " " << totals.writes.value() << " "
        << totals.misc.value();
  }
}

// Groups of several runs, whose lines of fixed columns (report/fixed_column_line.h)
// or general lines follow from their values: sums of hundredths and of
// whole counts as logs make them, over every magnitude up to past the widths,
// and runs up to past six digits.
TEST(GroupLineFormatPathsTest, GroupsOfSeveralRunsMatchTheLineOfThePlainPaths) {
  std::mt19937_64 random(11);
  static constexpr std::int32_t Runs[] = {2, 3, 4, 5, 7, 12, 999999, 1000000, -3};
  int fitting = 0;
  constexpr int Groups = 400'000;
  for (int n = 0; n < Groups; ++n) {
    GroupTotals totals;
    totals.runs = Runs[random() % 9];
    std::uint64_t hundredthsLimit = std::uint64_t{1} << (random() % 45);
    totals.time = Number(static_cast<double>(random() % hundredthsLimit) / 100);
    Number* sums[] = {&totals.reads, &totals.writes, &totals.misc};
    for (Number* sum : sums) {
      std::uint64_t countLimit = std::uint64_t{1} << (random() % 40);
      *sum = Number(static_cast<double>(random() % countLimit));
    }
    bool withCounts = random() % 2 == 0;
    std::string name = withCounts ? "NAME        " : "SHORT";
    std::string expected =
        withCounts ? PlainStandardLine(totals, name) : PlainShortLine(totals, name);
    if (FixedColumnValuesOf(totals, totals.runs, withCounts)) ++fitting;
    ASSERT_EQ(Line(withCounts ? LineLayout::Standard : LineLayout::Short, totals, name), expected)
        << totals.runs << " runs, " << totals.time.value() << " " << totals.reads.value() << " "
        << totals.writes.value() << " " << totals.misc.value();
  }
  // Both ways of writing the line are taken often.
  EXPECT_GT(fitting, Groups / 5);
  EXPECT_LT(fitting, Groups * 4 / 5);
}

}  // namespace
}  // namespace velta
