/*
 * Settles what becomes of a group that has just ended: added to the run's gathered totals,
 * dropped, or formatted and written to outputStream. WriteOthers comes after the last group and
 * sends the gathered totals through the same WriteGroup.
 */
#include "driver/group_writer.h"

#include "driver/run_faults.h"
#include "records/group_totals.h"
#include "report/report_traps.h"
#include "run_end/run_end.h"
#include "run_end/run_traps.h"
#include "textio/text_stream.h"

namespace velta {

ReportForm ReportFormOf(const Options& options) {
  return ChooseForm(options.summaryFormat, options.exactSummary, options.tabSeparated,
                    options.excludeIo);
}

GroupWriting GroupWritingOf(const Options& options) {
  return GroupWriting{ReportFormOf(options), options.combineSingles};
}

void WriteGroup(RunState& run, const GroupWriting& writing, std::string_view carried) {
  switch (DecideGroup(run.currentTotals, writing.gatherSingles)) {
    case GroupOutcome::Fold:
      if (RecordError error = FoldIntoOthers(run.othersTotals, run.currentTotals);
          error != RecordError::None) [[unlikely]]
        EndWithRunError(RunFaultOf(error));
      return;
    case GroupOutcome::Drop:
      return;
    case GroupOutcome::Write:
      break;
  }
  // A trap met where the report is written, not at a line: its note names
  // none.
  if (writing.form.layout == LineLayout::Summary && !SummaryCanShow(run.currentTotals)) [[unlikely]]
    runTraps.report.Note(ReportTrap::SummaryCannotShow, 0);
  // Holds a view of the name, so run.groupName must stay unchanged until the last line is out.
  FinishedGroup group{run.currentTotals, run.groupName.View(), carried};
  ForEachGroupLine(
      writing.form, group, [](const auto& format) __attribute__((always_inline)) {
        WriteLine(outputStream, format);
        CheckIo(ErrorSite::GroupLine);
      });
}

void WriteOthers(RunState& run, GroupWriting writing, std::string_view carried) {
  if (!writing.gatherSingles) return;
  PromoteOthers(run.currentTotals, run.groupName, run.othersTotals);
  // Cleared in this call's own copy: left set, gathered totals of a single run could be folded
  // back into run.othersTotals and never reach the report.
  writing.gatherSingles = false;
  WriteGroup(run, writing, carried);
}

}  // namespace velta
