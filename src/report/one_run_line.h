// The standard or short line of a group of one run whose values are a log
// line's own: a time of digit pairs (records/digit_time.h) and whole call
// counts of at most four hex digits. Such a line is written from those
// integers in fixed columns, its room taken once, without the scaling of
// fixed notation; its text is the general line's, and the tests hold every
// field to WriteFixedExact over every value it takes. Internal to the report:
// FormatGroupLine writes through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "number/number.h"
#include "number/text_buffer.h"
#include "records/digit_time.h"
#include "records/group_totals.h"
#include "report/line_columns.h"

namespace velta {

inline constexpr std::uint32_t LargestCallCount = 0xFFFF;

struct OneRunValues {
  Number time;
  DigitTime parts;         // of time
  std::uint32_t calls[3];  // reads, writes, misc; 0 in the short layout
};

// The values of the line when it can be written from them: one run, both in
// the group and on the line, a time of digit pairs and, withCounts, each call
// sum a whole number from 0 to LargestCallCount. Nothing otherwise.
std::optional<OneRunValues> OneRunValuesOf(const GroupTotals& totals, std::int32_t lineRuns,
                                           bool withCounts);

// Appends the line, without its line end: the standard layout withCounts,
// the short one without.
void AppendOneRunLine(TextBuffer& out, const OneRunValues& values, bool withCounts,
                      std::string_view name);

// The fields, each written as exactly its columns of the line.
inline constexpr std::size_t TimesColumns = TimeSumWidth + 1 + AverageTimeWidth;
inline constexpr std::size_t CallCountColumns = 1 + AverageCountWidth;

// The time sum, a blank and the average time of a group of one run:
// WriteFixed(time, TimeSumWidth, TimeSumDecimals), ' ' and
// WriteFixed(time, AverageTimeWidth, AverageTimeDecimals), parts those of time.
void PutTimes(char* at, Number time, DigitTime parts);
// A blank and WriteFixed(count, AverageCountWidth, AverageCountDecimals),
// count below 10^7.
void PutCallCount(char* at, std::uint32_t count);
// The three call counts, each as PutCallCount writes it, one after another:
// for this line and the line of fixed columns.
void PutCallCounts(char* at, const std::uint32_t (&calls)[3]);

}  // namespace velta
