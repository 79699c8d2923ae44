// DigitTimeOf against values made every other way: only the values that
// TimeOfParts makes of parts in a line's ranges are told into parts, whatever
// arithmetic made them. tests/report/one_run_line_test.cc tells every time of
// digits back and rejects its neighbours.
#include "records/digit_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace velta {
namespace {

TEST(DigitTimeTest, OnlyTheDecodersTimesHaveParts) {
  struct Row {
    const char* what;
    double value;
    std::optional<DigitTime> parts;
  };
  const double largest = TimeOfParts(LargestDigitSeconds, 99).value();
  const Row rows[] = {
      {"zero", 0.0, DigitTime{0, 0}},
      {"the largest", largest, DigitTime{LargestDigitSeconds, 99}},
      {"a tie", 12.25, DigitTime{12, 25}},
      {"the sum of the parts, rounded once", 9274.0 + 0.35, DigitTime{9274, 35}},
      {"the quotient of the whole, rounded once", 927435.0 / 100, DigitTime{9274, 35}},
      {"a hundredths pair of 100, from the bytes \":0\"", TimeOfParts(0, 100).value(),
       DigitTime{1, 0}},
      {"a time made otherwise", 0.1 + 0.2, std::nullopt},
      {"one unit above the largest", std::nextafter(largest, 1e9), std::nullopt},
      {"the whole seconds after the largest", LargestDigitSeconds + 1.0, std::nullopt},
      {"negative zero", -0.0, std::nullopt},
      {"negative", -12.25, std::nullopt},
      {"a thousandth", 0.005, std::nullopt},
      {"a line of 1.5 runs", TimeOfParts(3, 3).value() * 1.5, std::nullopt},
      {"a line of 1.5 runs that lands on a time", 3.0 * 1.5, DigitTime{4, 50}},
      {"the largest number", LargestMagnitude, std::nullopt},
      {"infinity", std::numeric_limits<double>::infinity(), std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(DigitTimeOf(Number(row.value)), row.parts) << row.what;
  }
}

}  // namespace
}  // namespace velta
