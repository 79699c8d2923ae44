// The report as tab-separated values, for programs to read: a header row of
// column names, then one row per report line with the numbers the standard
// (or short) line shows, without their padding, and the command escaped so
// that every row has the same number of fields.
#pragma once

#include <cstdint>
#include <string_view>

#include "number/text_buffer.h"
#include "records/group_totals.h"

namespace velta {

// The column names, with the call averages and without them (-i).
inline constexpr std::string_view TsvHeader =
    "total_time\tavg_time\tavg_reads\tavg_writes\tavg_misc\truns\tcommand";
inline constexpr std::string_view TsvShortHeader = "total_time\tavg_time\truns\tcommand";

// Appends name without its trailing blanks, with each tab, LF, CR and
// backslash in it written as \t, \n, \r and \\; every other byte, those above
// 127 included, as it is. A name of blanks only gives an empty field.
void AppendTsvCommand(TextBuffer& out, std::string_view name);

// Appends the group's row without its line end: total time, average time,
// withCounts the average reads, writes and misc, then lineRuns and the name,
// separated by tabs. Each number has the digits and decimals of its column in
// the standard layout. totals.runs must not be 0.
void AppendTsvRow(TextBuffer& out, const GroupTotals& totals, std::int32_t lineRuns,
                  bool withCounts, std::string_view name);

}  // namespace velta
