#include "report/one_run_line.h"

#include <array>
#include <cstring>

#include "number/decimal_digits.h"
#include "number/fixed_notation.h"
#include "report/line_columns.h"
#include "textio/short_copy.h"

namespace velta {

namespace {

// The texts below are made for these columns: a whole part of at most six
// digits (LargestDigitSeconds + 1 and LargestCallCount have six and five)
// right-aligned in an eight-column word.
static_assert(TimeSumWidth == 10 && TimeSumDecimals == 1);
static_assert(AverageTimeWidth == 9 && AverageTimeDecimals == 2);
static_assert(AverageCountWidth == 7 && AverageCountDecimals == 0);
static_assert(LargestDigitSeconds + 1 < 1'000'000 && LargestCallCount < 100'000);

// The blank after the times, or the last count, the run count 1 in its
// width and the gap before the name.
constexpr std::string_view RunsAndGap = "      1   ";
static_assert(RunsAndGap.size() == 1 + RunsWidth + NameGap.size());

// A call sum written from its integer: whole, from 0 to LargestCallCount.
bool IsCallCount(Number sum, std::uint32_t& count) {
  double v = sum.value();
  if (!(v >= 0 && v <= LargestCallCount)) return false;
  count = static_cast<std::uint32_t>(v);
  return count == v;
}

// A time's hundredths as the two columns show them: their digits, the tenths
// they round to but for a tie, and whether they are one.
struct HundredthsText {
  char digits[2];
  std::uint8_t tenths;  // 0..10
  bool tie;
};
constexpr auto HundredthsTexts = [] {
  std::array<HundredthsText, 100> texts{};
  for (int h = 0; h < 100; ++h) {
    texts[h] = HundredthsText{
        {Digit(h / 10), Digit(h % 10)}, static_cast<std::uint8_t>((h + 4) / 10), h % 10 == 5};
  }
  return texts;
}();

}  // namespace

std::optional<OneRunValues> OneRunValuesOf(const GroupTotals& totals, std::int32_t lineRuns,
                                           bool withCounts) {
  if (totals.runs != 1 || lineRuns != 1) return std::nullopt;
  std::optional<DigitTime> parts = DigitTimeOf(totals.time);
  if (!parts) return std::nullopt;
  OneRunValues values{totals.time, *parts, {0, 0, 0}};
  if (withCounts &&
      !(IsCallCount(totals.reads, values.calls[0]) && IsCallCount(totals.writes, values.calls[1]) &&
        IsCallCount(totals.misc, values.calls[2]))) {
    return std::nullopt;
  }
  return values;
}

namespace {

// The time sum with one decimal: the hundredths rounded at the tenth. The
// time lies within 2^-34 of its decimal value, so only a hundredth digit of 5
// is a tie; that goes the way of the time's 40-bit scaled value, which fixed
// notation's own scaling tells. Ten tenths carry into the seconds. The
// average, the same time with two decimals, shows the hundredths themselves:
// the digits after them are zeros or nines, never near a half. Both whole
// parts come from one word of the seconds' digits, but for a carry:
// secondsWord, EightColumnsWord of the whole seconds.
void PutTimesFromWord(char* at, Number time, DigitTime parts, std::uint64_t secondsWord) {
  const HundredthsText& text = HundredthsTexts[parts.hundredths];
  auto seconds = static_cast<std::uint32_t>(parts.seconds);
  std::uint64_t tenths =
      text.tie ? ShownUnits(time, TimeSumDecimals) - seconds * 10ull : text.tenths;
  char* average = at + TimeSumWidth + 1;
  StoreLastDigits(average, secondsWord, 6);  // six columns, and two bytes stored over below
  average[6] = '.';
  std::memcpy(average + 7, text.digits, 2);
  // Two blanks and six columns.
  StoreLastDigits(at, tenths < 10 ? secondsWord : EightColumnsWord(seconds + 1), 8);
  at[8] = '.';
  at[9] = Digit(static_cast<std::uint32_t>(tenths % 10));
  at[10] = ' ';
}

}  // namespace

void PutTimes(char* at, Number time, DigitTime parts) {
  PutTimesFromWord(at, time, parts, EightColumnsWord(static_cast<std::uint32_t>(parts.seconds)));
}

void PutCallCount(char* at, std::uint32_t count) {
  StoreLastDigits(at, EightColumnsWord(count), 8);
}

void PutCallCounts(char* at, const std::uint32_t (&calls)[3]) {
  PutCallCount(at, calls[0]);
  PutCallCount(at + CallCountColumns, calls[1]);
  PutCallCount(at + 2 * CallCountColumns, calls[2]);
}

namespace {

// PutTimes and PutCallCounts, the digits of the seconds and of the three
// counts made together.
void PutTimesAndCallCounts(char* at, const OneRunValues& values) {
  const std::uint32_t numbers[4] = {static_cast<std::uint32_t>(values.parts.seconds),
                                    values.calls[0], values.calls[1], values.calls[2]};
  std::uint64_t words[4];
  FourEightColumnsWords(numbers, words);
  PutTimesFromWord(at, values.time, values.parts, words[0]);
  at += TimesColumns;
  for (int i = 1; i < 4; ++i) StoreLastDigits(at + (i - 1) * CallCountColumns, words[i], 8);
}

}  // namespace

void AppendOneRunLine(TextBuffer& out, const OneRunValues& values, bool withCounts,
                      std::string_view name) {
  std::size_t countColumns = withCounts ? 3 * CallCountColumns : 0;
  char* at = out.Extend(TimesColumns + countColumns + RunsAndGap.size() + name.size());
  if (withCounts) {
    PutTimesAndCallCounts(at, values);
  } else {
    PutTimes(at, values.time, values.parts);
  }
  at += TimesColumns + countColumns;
  std::memcpy(at, RunsAndGap.data(), RunsAndGap.size());
  CopyShort(at + RunsAndGap.size(), name.data(), name.size());
}

}  // namespace velta
