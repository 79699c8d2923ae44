// The report lines of one finished group, in order: one line in the standard
// and short layouts; in the summary layout (-s) as many lines as a
// five-character count needs; in the exact summary (-x) the lines of its
// plan, each line formatted by group_line_format.h or exact_line.h. The
// loops are here, free of I/O, so that the driver, which writes each line,
// and the tests, which collect them, run the same ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "number/text_buffer.h"
#include "records/group_totals.h"
#include "report/exact_line.h"
#include "report/exact_summary.h"
#include "report/group_line_format.h"

namespace velta {

// How the groups of a run are written: a layout, and under -x the summary
// layout's lines replaced by lines that read back to the totals.
struct ReportForm {
  LineLayout layout = LineLayout::Standard;
  bool exact = false;
};

// Of summaryFormat (exactSummary with it) and tabSeparated at most one is
// set: the later option clears the other.
inline ReportForm ChooseForm(bool summaryFormat, bool exactSummary, bool tabSeparated,
                             bool excludeIo) {
  return ReportForm{ChooseLayout(summaryFormat, tabSeparated, excludeIo), exactSummary};
}

// A group to be written: its totals (runs not 0), its name and the columns
// 14-31 (CarriedColumns) of the line read after it.
struct FinishedGroup {
  const GroupTotals& totals;
  std::string_view name;
  std::string_view carried;
};

// Calls emit(format) for each line of the group in order, where format(out)
// appends that line, without its line end, to out.
template <class Emit>
void ForEachGroupLine(ReportForm form, const FinishedGroup& group, Emit&& emit);

// The lines of a plan's segments, each in lines of at most the five-character
// count; a plan of another shape is written as the summary layout writes it.
template <class Emit>
void ForEachExactLine(const FinishedGroup& group, Emit&& emit);

template <class Emit>
void ForEachLayoutLine(LineLayout layout, const FinishedGroup& group, Emit&& emit) {
  std::int32_t remaining = group.totals.runs;
  do {
    std::int32_t lineRuns = LineRuns(layout, remaining);
    emit([&](TextBuffer& out) {
      FormatGroupLine(out, layout, group.totals, lineRuns, group.name, group.carried);
    });
    remaining -= lineRuns;
  } while (remaining != 0);
}

template <class Emit>
void ForEachExactLine(const FinishedGroup& group, Emit&& emit) {
  ExactSummary plan =
      PlanExactSummary(group.totals, SummaryColumnsWhole(group.name, group.carried));
  if (plan.shape != ExactShape::Segments) {
    ForEachLayoutLine(LineLayout::Summary, group, emit);
    return;
  }
  for (std::size_t s = 0; s < plan.segmentCount; ++s) {
    const ExactSegment& segment = plan.segments[s];
    std::int32_t remaining = segment.runs;
    do {
      std::int32_t lineRuns = LineRuns(LineLayout::Summary, remaining);
      emit([&](TextBuffer& out) {
        FormatExactLine(out, segment, lineRuns, group.name, group.carried);
      });
      remaining -= lineRuns;
    } while (remaining != 0);
  }
}

template <class Emit>
void ForEachGroupLine(ReportForm form, const FinishedGroup& group, Emit&& emit) {
  if (form.exact) {
    ForEachExactLine(group, emit);
  } else {
    ForEachLayoutLine(form.layout, group, emit);
  }
}

}  // namespace velta
