// How the groups of a run are written: the form the options choose, the
// columns 14-31 that a summary line carries, the single runs gathered under
// -j, and "**others" at the end. Both passes write their groups here.
#pragma once

#include <string_view>

#include "driver/options.h"
#include "driver/run_state.h"
#include "records/carried_columns.h"
#include "report/group_line_loop.h"

namespace velta {

// The one place where the options choose how the report's lines are written.
ReportForm ReportFormOf(const Options& options);

// How the groups of this run are written, and what becomes of a group of a
// single run: gathered into "**others" under -j, or a line of its own.
struct GroupWriting {
  ReportForm form;
  bool gatherSingles;
};

GroupWriting GroupWritingOf(const Options& options);

// The columns 14-31 of the line read after a group, which only the summary
// layout writes. Inline: a log of new commands asks at every line.
inline std::string_view CarriedFor(const GroupWriting& writing, std::string_view line) {
  if (writing.form.layout != LineLayout::Summary) return {};
  return CarriedColumns::In(line);
}

// The current group of run, which has just ended, with the columns 14-31
// that its summary lines carry: folded into the single runs, dropped, or
// written line by line, each checked. A fault ends the run.
void WriteGroup(RunState& run, const GroupWriting& writing, std::string_view carried);

// At the end, under -j: the gathered single-run groups as "**others", written
// even when they hold a single run, not gathered again.
void WriteOthers(RunState& run, GroupWriting writing, std::string_view carried);

}  // namespace velta
