// The fields of the one-run line against WriteFixedExact over every value a
// line can carry: every time a line of digits decodes to (whole seconds
// 0..362439, hundredths 0..99) and every call count 0..FFFF. The times are
// dealt out in shards of whole seconds, one test each, which ctest runs side
// by side; a build that runs slowly (sanitizers, an emulator) takes one value
// in VELTA_FULL_RANGE_STRIDE of them (tests/CMakeLists.txt).
#include "report/one_run_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "number/fixed_notation_paths.h"
#include "number/text_buffer.h"
#include "records/digit_time.h"
#include "records/record_fields.h"
#include "report/line_columns.h"
#include "support/line_builder.h"

#ifndef VELTA_FULL_RANGE_STRIDE
#define VELTA_FULL_RANGE_STRIDE 1
#endif

namespace velta {
namespace {

constexpr int Stride = VELTA_FULL_RANGE_STRIDE;
constexpr int Shards = 16;
constexpr int TimesPerShard = (LargestDigitSeconds + 1) * 100 / Shards + 1;

// A line whose time columns hold the digits of seconds (as hours, minutes and
// seconds of at most 99 each) and hundredths; the hundredths are set later.
std::string LineOfSeconds(std::int32_t seconds) {
  std::int32_t hours = std::min(seconds / 3600, 99);
  std::int32_t minutes = std::min((seconds - hours * 3600) / 60, 99);
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d.00", hours, minutes,
                seconds - hours * 3600 - minutes * 60);
  return testing::ActivityLine("NAME", time, "0000", "0000", "0000");
}

std::string ExactTimes(Number time) {
  TextBuffer out;
  WriteFixedExact(out, time, TimeSumWidth, TimeSumDecimals);
  out.Append(' ');
  WriteFixedExact(out, time, AverageTimeWidth, AverageTimeDecimals);
  return std::string(out.View());
}

// What PutTimes writes into a buffer of guard bytes: exactly its columns,
// nothing beyond them.
std::string PutTimesText(Number time, DigitTime parts) {
  char buffer[TimesColumns + 16];
  std::memset(buffer, '#', sizeof buffer);
  PutTimes(buffer, time, parts);
  for (std::size_t i = TimesColumns; i < sizeof buffer; ++i) {
    if (buffer[i] != '#') return "written beyond its columns";
  }
  return std::string(buffer, TimesColumns);
}

bool Rejected(double value) { return !DigitTimeOf(Number(value)).has_value(); }

// How the average field of value index i (seconds i / 100, hundredths
// i % 100) ends: a blank, the seconds, a point and the two hundredths.
std::string AverageEnd(int i) {
  char text[24];
  std::snprintf(text, sizeof text, " %d.%02d", i / 100, i % 100);
  return text;
}

class EveryDigitTimeTest : public ::testing::TestWithParam<int> {};

// Each time is decoded from a line, told back into its parts (and its
// neighbouring doubles not), and written as the exact path writes it.
TEST_P(EveryDigitTimeTest, TimesReadAsTheExactPath) {
  const int first = GetParam() * TimesPerShard;
  const int end = std::min(first + TimesPerShard, (LargestDigitSeconds + 1) * 100);
  int failures = 0;
  // The texts that compared equal: the first, the last and the hundredths
  // they end in, so that a loop that skips values or compares none fails.
  std::string firstEqual, lastEqual;
  std::bitset<100> hundredthsEqual;
  std::string line;
  std::int32_t lineSeconds = -1;
  // Index i stands for seconds i / 100 and hundredths i % 100; a stride that
  // shares no factor with 100 meets every hundredth.
  static_assert(Stride % 2 != 0 && Stride % 5 != 0);
  const int firstValue = first + (Stride - first % Stride) % Stride;
  for (int i = firstValue; i < end; i += Stride) {
    const DigitTime parts{i / 100, i % 100};
    if (parts.seconds != lineSeconds) {
      line = LineOfSeconds(parts.seconds);
      lineSeconds = parts.seconds;
    }
    line[HundredthsColumn - 1] = static_cast<char>('0' + parts.hundredths / 10);
    line[HundredthsColumn] = static_cast<char>('0' + parts.hundredths % 10);
    const Number time = DecodeFields(line, false).time;
    const double t = time.value();
    const std::optional<DigitTime> told = DigitTimeOf(time);
    const bool rightParts = told.has_value() && *told == parts;
    const bool neighboursRejected = Rejected(std::nextafter(t, -1.0)) &&
                                    Rejected(std::nextafter(t, 1e9)) && (t != 0 || Rejected(-0.0));
    const std::string fast = PutTimesText(time, parts);
    const std::string exact = ExactTimes(time);
    if (fast == exact) {
      if (firstEqual.empty()) firstEqual = fast;
      lastEqual = fast;
      hundredthsEqual.set(
          static_cast<std::size_t>((fast.end()[-2] - '0') * 10 + fast.back() - '0'));
    }
    if ((!rightParts || !neighboursRejected || fast != exact) && ++failures <= 10) {
      ADD_FAILURE() << parts.seconds << " s " << parts.hundredths << " (" << std::hexfloat << t
                    << std::defaultfloat << "): parts " << (rightParts ? "right" : "wrong")
                    << ", neighbours " << (neighboursRejected ? "rejected" : "taken") << ", |"
                    << fast << "| against |" << exact << "|";
    }
  }
  EXPECT_EQ(failures, 0);
  const int lastValue = firstValue + (end - 1 - firstValue) / Stride * Stride;
  EXPECT_TRUE(firstEqual.ends_with(AverageEnd(firstValue))) << firstEqual;
  EXPECT_TRUE(lastEqual.ends_with(AverageEnd(lastValue))) << lastEqual;
  EXPECT_EQ(hundredthsEqual.count(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Shards, EveryDigitTimeTest, ::testing::Range(0, Shards));

TEST(OneRunLineTest, EveryCallCountReadsAsTheExactPath) {
  for (std::uint32_t count = 0; count <= LargestCallCount; ++count) {
    char buffer[CallCountColumns + 16];
    std::memset(buffer, '#', sizeof buffer);
    PutCallCount(buffer, count);
    TextBuffer exact;
    exact.Append(' ');
    WriteFixedExact(exact, Number(count), AverageCountWidth, AverageCountDecimals);
    ASSERT_EQ(std::string_view(buffer, sizeof buffer),
              std::string(exact.View()) + std::string(16, '#'))
        << count;
  }
}

}  // namespace
}  // namespace velta
