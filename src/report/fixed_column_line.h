// The standard or short line of a group whose numbers all fit their columns:
// from 0, a time sum below 10^8, an average time below 10^6, call averages
// below 10^7 and a run count below 10^6. Each field is written from its
// shown units (ShownUnits in number/fixed_notation.h) with word stores, its
// room taken once; its text is the general line's, and the tests hold it to
// WriteFixedExact over the range of each field. Internal to the report:
// FormatGroupLine writes through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "number/text_buffer.h"
#include "records/group_totals.h"

namespace velta {

struct FixedColumnValues {
  std::uint32_t timeSum;      // tenths, below 10^9
  std::uint32_t averageTime;  // hundredths, below 10^8
  std::uint32_t calls[3];     // reads, writes, misc, below 10^7; 0 in the short layout
  std::uint32_t runs;         // below 10^6
};

// The shown units of the line's fields when each fits its columns; nothing
// otherwise (a wider number, or one below zero). totals.runs must not be 0.
std::optional<FixedColumnValues> FixedColumnValuesOf(const GroupTotals& totals,
                                                     std::int32_t lineRuns, bool withCounts);

// Appends the line, without its line end: the standard layout withCounts,
// the short one without.
void AppendFixedColumnLine(TextBuffer& out, const FixedColumnValues& values, bool withCounts,
                           std::string_view name);

}  // namespace velta
