// The report line of one finished group, in one of five layouts. Numbers are
// right-aligned in fixed widths and never cut: a wider number pushes the rest
// of the line to the right. The tab-separated rows have the same numbers
// without the widths. The loop over all of a group's lines, which calls this
// for each, is group_line_loop.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "number/text_buffer.h"
#include "records/group_totals.h"
#include "records/record_layout.h"
#include "textio/line_ends.h"

namespace velta {

enum class LineLayout {
  Standard,           // time sum, average time, three call averages, runs, name
  Short,              // -i: the same without the call averages
  Summary,            // -s: the columns of an activity line, so it can be read again
  TabSeparated,       // -t: the standard layout's fields as tab-separated values
  TabSeparatedShort,  // -t -i: the short layout's
};

inline bool IsTabSeparated(LineLayout layout) {
  return layout == LineLayout::TabSeparated || layout == LineLayout::TabSeparatedShort;
}

// What becomes of a finished group.
enum class GroupOutcome { Fold, Drop, Write };

// Under combineSingles a group of exactly one run is folded into "**others";
// a group of zero runs is dropped; any other group is written.
GroupOutcome DecideGroup(const GroupTotals& totals, bool combineSingles);

// The options' layout: of summaryFormat and tabSeparated at most one is set
// (the later option clears the other); excludeIo leaves out the call averages.
LineLayout ChooseLayout(bool summaryFormat, bool tabSeparated, bool excludeIo);

// The tab-separated rows end with LF, every other line with CR LF.
LineEnd LineEndOf(LineLayout layout);

// A reader takes a line's run count from columns 59-63 only, so a summary
// line holds at most five characters of it. A group with more runs is written
// as several summary lines of MaxSummaryLineRuns (MinSummaryLineRuns for a
// negative total) and a last line with the rest: read back, they form the
// group again, with exactly its runs.
inline constexpr std::int32_t MaxSummaryLineRuns = LargestColumnCount;
inline constexpr std::int32_t MinSummaryLineRuns = SmallestColumnCount;

// The runs that the next line of a group stands for, out of the remaining
// runs (not 0): all of them, but in the summary layout at most a five-character
// count. A caller writes lines until no run remains.
std::int32_t LineRuns(LineLayout layout, std::int32_t remaining);

// Appends one line of the group without its line end. totals.runs must not
// be 0; every average divides by it. lineRuns, from LineRuns, is the run count
// that the line writes. carried is the columns 14-31 (CarriedColumns) of the
// line read after the group, which the summary layout carries.
void FormatGroupLine(TextBuffer& out, LineLayout layout, const GroupTotals& totals,
                     std::int32_t lineRuns, std::string_view groupName, std::string_view carried);

}  // namespace velta
