// The report line of one finished group, in one of three layouts. Numbers are
// right-aligned in fixed widths and never cut: a wider number pushes the rest
// of the line to the right.
#pragma once

#include <string_view>

#include "records/group_totals.h"
#include "textio/text_buffer.h"

namespace velta {

enum class LineLayout {
  Standard,  // time sum, average time, three call averages, runs, name
  Short,     // -i: the same without the call averages
  Summary,   // -s: the columns of an activity line, so it can be read again
};

// What becomes of a finished group.
enum class GroupOutcome { Fold, Drop, Write };

// Under combineSingles a group of exactly one run is folded into "**others";
// a group of zero runs is dropped; any other group is written.
GroupOutcome DecideGroup(const GroupTotals& totals, bool combineSingles);

LineLayout ChooseLayout(bool summaryFormat, bool excludeIo);

// Appends the group's line without its line end. totals.runs must not be 0.
// lineText is the line read last; the summary layout carries its columns
// 14-31.
void FormatGroupLine(TextBuffer& out, LineLayout layout, const GroupTotals& totals,
                     std::string_view groupName, std::string_view lineText);

}  // namespace velta
