#include "report/fixed_column_line.h"

#include <cstddef>
#include <cstring>

#include "number/decimal_digits.h"
#include "number/fixed_notation.h"
#include "report/group_average.h"
#include "report/line_columns.h"
#include "report/one_run_line.h"
#include "textio/short_copy.h"

namespace velta {

namespace {

// The stores below are made for these columns: each whole part right-aligned
// in an eight-column word, the time sum's filling all of it.
static_assert(TimeSumWidth == 10 && TimeSumDecimals == 1);
static_assert(AverageTimeWidth == 9 && AverageTimeDecimals == 2);
static_assert(AverageCountWidth == 7 && AverageCountDecimals == 0);
static_assert(RunsWidth == 6);

constexpr std::uint32_t TimeSumLimit = 1'000'000'000;
constexpr std::uint32_t AverageTimeLimit = 100'000'000;
constexpr std::uint32_t AverageCountLimit = 10'000'000;
constexpr std::int32_t RunsLimit = 1'000'000;

// The units of value with decimals places when they fit below limit, where
// limit / 10^decimals is at most 10^8: false for a value below zero or
// beyond.
bool FitUnits(Number value, int decimals, std::uint32_t limit, std::uint32_t& units) {
  double v = value.value();
  if (!(v >= 0 && v < 1e8)) return false;
  std::uint64_t shown = ShownUnitsBelowTenBillion(value, decimals);
  units = static_cast<std::uint32_t>(shown);
  return shown < limit;
}

}  // namespace

std::optional<FixedColumnValues> FixedColumnValuesOf(const GroupTotals& totals,
                                                     std::int32_t lineRuns, bool withCounts) {
  FixedColumnValues values{};
  if (lineRuns < 0 || lineRuns >= RunsLimit) return std::nullopt;
  values.runs = static_cast<std::uint32_t>(lineRuns);
  if (!FitUnits(totals.time, TimeSumDecimals, TimeSumLimit, values.timeSum) ||
      !FitUnits(Average(totals.time, totals), AverageTimeDecimals, AverageTimeLimit,
                values.averageTime)) {
    return std::nullopt;
  }
  if (withCounts && !(FitUnits(Average(totals.reads, totals), AverageCountDecimals,
                               AverageCountLimit, values.calls[0]) &&
                      FitUnits(Average(totals.writes, totals), AverageCountDecimals,
                               AverageCountLimit, values.calls[1]) &&
                      FitUnits(Average(totals.misc, totals), AverageCountDecimals,
                               AverageCountLimit, values.calls[2]))) {
    return std::nullopt;
  }
  return values;
}

// Each field is stored left to right, a word's bytes beyond its columns
// stored over by the next field.
void AppendFixedColumnLine(TextBuffer& out, const FixedColumnValues& values, bool withCounts,
                           std::string_view name) {
  std::size_t countColumns = withCounts ? 3 * CallCountColumns : 0;
  char* at = out.Extend(TimesColumns + countColumns + 1 + RunsWidth + NameGap.size() + name.size());
  StoreLastDigits(at, EightColumnsWord(values.timeSum / 10), 8);
  at[8] = '.';
  at[9] = Digit(values.timeSum % 10);
  at[10] = ' ';
  std::uint32_t hundredths = values.averageTime % 100;
  StoreLastDigits(at + 11, EightColumnsWord(values.averageTime / 100), 6);
  at[17] = '.';
  at[18] = Digit(hundredths / 10);
  at[19] = Digit(hundredths % 10);
  at += TimesColumns;
  if (withCounts) PutCallCounts(at, values.calls);
  at += countColumns;
  StoreLastDigits(at, EightColumnsWord(values.runs), 1 + RunsWidth);
  std::memcpy(at + 1 + RunsWidth, NameGap.data(), NameGap.size());
  CopyShort(at + 1 + RunsWidth + NameGap.size(), name.data(), name.size());
}

}  // namespace velta
