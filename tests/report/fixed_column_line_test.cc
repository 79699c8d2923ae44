// The fields of the line of fixed columns against WriteFixedExact over the
// range of each: for units k from 0 to the field's limit, the value k itself
// and the doubles at and beside the half k + 1/2, where the rounding turns,
// in units of the field's last decimal. The call averages take every k below
// 10^7; the average time every 31st below 10^8 and the time sum every 313th
// below 10^9 (strides prime to 10, so every last digit is met). The units are
// dealt out in shards, one test each, which ctest runs side by side; a build
// that runs slowly takes one in VELTA_FULL_RANGE_STRIDE more of them
// (tests/CMakeLists.txt). The edges and the values that do not fit are a table.
#include "report/fixed_column_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "number/text_buffer.h"
#include "records/group_totals.h"
#include "report/line_columns.h"
#include "support/fixed_text.h"

#ifndef VELTA_FULL_RANGE_STRIDE
#define VELTA_FULL_RANGE_STRIDE 1
#endif

namespace velta {
namespace {

using velta::testing::FixedExactText;

constexpr int Shards = 16;
constexpr std::size_t CallsColumn = TimeSumWidth + 1 + AverageTimeWidth + 1;

// One field: its columns in the standard line, its width and decimals, the
// units below which it fits, the stride over them, and the runs of the group
// it is tested in (the time sum's with runs that keep its average in range).
struct Field {
  const char* name;
  std::size_t column;
  std::size_t width;
  int decimals;
  std::uint64_t limit;
  std::uint64_t stride;
  std::int32_t runs;
};

constexpr Field Fields[] = {
    {"time sum", 0, TimeSumWidth, TimeSumDecimals, 1'000'000'000, 313, 1000},
    {"average time", TimeSumWidth + 1, AverageTimeWidth, AverageTimeDecimals, 100'000'000, 31, 1},
    {"call average", CallsColumn, AverageCountWidth, AverageCountDecimals, 10'000'000, 1, 1},
};

// The standard line of a group whose field holds value (and the others 0),
// or "does not fit".
std::string FastLine(const Field& field, double value) {
  GroupTotals totals;
  totals.runs = field.runs;
  if (field.column == CallsColumn) {
    totals.reads = Number(value);
  } else {
    totals.time = Number(value);
  }
  std::optional<FixedColumnValues> values = FixedColumnValuesOf(totals, totals.runs, true);
  if (!values) return "does not fit";
  TextBuffer out;
  AppendFixedColumnLine(out, *values, true, "NAME");
  return std::string(out.View());
}

class FieldRangeTest : public ::testing::TestWithParam<int> {};

TEST_P(FieldRangeTest, FieldsReadAsTheExactPath) {
  for (const Field& field : Fields) {
    const std::uint64_t stride = field.stride * VELTA_FULL_RANGE_STRIDE;
    const std::uint64_t perShard = field.limit / Shards;
    const std::uint64_t first = static_cast<std::uint64_t>(GetParam()) * perShard;
    const std::uint64_t firstUnit = first + (stride - first % stride) % stride;
    const double scale = std::pow(10.0, field.decimals);
    int failures = 0;
    std::uint64_t compared = 0;
    std::uint64_t lastUnit = 0;
    for (std::uint64_t k = firstUnit; k < first + perShard; k += stride) {
      const double half = (static_cast<double>(k) + 0.5) / scale;
      const double values[] = {static_cast<double>(k) / scale, std::nextafter(half, 0.0), half,
                               std::nextafter(half, 1e30)};
      for (double v : values) {
        const std::string exact = FixedExactText(v, field.width, field.decimals);
        const std::string line = FastLine(field, v);
        const bool fits = exact.size() == field.width;
        const std::string fast =
            line.size() > field.column ? line.substr(field.column, field.width) : line;
        if (fits ? fast != exact : line != "does not fit") {
          if (++failures <= 10) {
            ADD_FAILURE() << field.name << " " << std::hexfloat << v << std::defaultfloat << ": |"
                          << fast << "| against |" << exact << "|";
          }
        } else if (fits) {
          ++compared;
        }
      }
      lastUnit = k;
    }
    EXPECT_EQ(failures, 0) << field.name;
    // A loop that skipped values, or reached none near the shard's end, fails.
    EXPECT_GE(compared, 3 * ((perShard - stride) / stride)) << field.name;
    EXPECT_GE(lastUnit + stride, first + perShard) << field.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, FieldRangeTest, ::testing::Range(0, Shards));

// A whole line at the edges: what fits is the plain paths' line, in its
// columns; anything wider or below zero is refused, for the general line.
TEST(FixedColumnLineTest, EdgesFitOrAreRefused) {
  struct Case {
    double time;
    std::int32_t runs;
    double reads;
    bool fits;
    const char* line;  // the standard line when it fits
  };
  const Case cases[] = {
      {0, 1, 0, true, "       0.0      0.00       0       0       0      1   NAME"},
      {-0.0, 2, -0.0, true, "       0.0      0.00       0       0       0      2   NAME"},
      {99999999.94, 1000, 9999999400, true,
       "99999999.9 100000.00 9999999       0       0   1000   NAME"},
      {999999.99, 1, 9999999.5, true,  // a half that the 40-bit value puts below
       " 1000000.0 999999.99 9999999       0       0      1   NAME"},
      {0.04, 999999, 0.49, true, "       0.0      0.00       0       0       0 999999   NAME"},
      {0.05, 1, 0.5, true, "       0.1      0.05       1       0       0      1   NAME"},
      {99999999.96, 100, 0, false, ""},  // the time sum rounds to 10^8
      {999999.996, 1, 0, false, ""},     // the average time rounds to 10^6
      {1, 1, 9999999.6, false, ""},      // the call average rounds to 10^7
      {1, 1000000, 0, false, ""},        // seven digits of runs
      {-0.01, 1, 0, false, ""},          // a time below zero
      {1, -1, 0, false, ""},             // runs below zero
      {1, 1, -1, false, ""},             // a call average below zero
      {1e300, 1, 0, false, ""},
  };
  for (const Case& c : cases) {
    GroupTotals totals;
    totals.time = Number(c.time);
    totals.runs = c.runs;
    totals.reads = Number(c.reads);
    std::optional<FixedColumnValues> values = FixedColumnValuesOf(totals, totals.runs, true);
    ASSERT_EQ(values.has_value(), c.fits) << c.time << " " << c.runs << " " << c.reads;
    if (!c.fits) continue;
    TextBuffer out;
    AppendFixedColumnLine(out, *values, true, "NAME");
    EXPECT_EQ(out.View(), c.line);
    TextBuffer shortLine;
    AppendFixedColumnLine(shortLine, *FixedColumnValuesOf(totals, totals.runs, false), false,
                          "NAME");
    EXPECT_EQ(shortLine.View(), std::string(c.line).substr(0, 20) + std::string(c.line).substr(44));
  }
}

}  // namespace
}  // namespace velta
