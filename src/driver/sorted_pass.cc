#include "driver/sorted_pass.h"

#include "driver/group_writer.h"
#include "driver/pass_steps.h"
#include "driver/run_faults.h"
#include "records/group_name.h"
#include "records/group_totals.h"
#include "records/record_layout.h"
#include "records/record_traps.h"
#include "textio/input_lines.h"
#include "textio/text_stream.h"

namespace velta {

namespace {

// Adds the line given last to the current group; its traps are noted, and
// its error ends the run.
[[gnu::always_inline]] inline void AddToGroup(RunState& run, InputLines& lines) {
  AddedLine added = AccumulateRecord(run.currentTotals, run.line, run.options.excludeIo);
  if (added.Unusual()) [[unlikely]] {
    NoteLineTraps(lines, added, run.line);
    if (added.error != RecordError::None) EndWithRunError(RunFaultOf(added.error));
  }
}

// The line given last, of another key, ends the current group and starts its
// own, whose columns 14-31 the ended group's summary lines carry.
[[gnu::always_inline]] inline void ChangeGroup(RunState& run, const GroupWriting& writing,
                                               InputLines& lines) {
  WriteGroup(run, writing, CarriedFor(writing, run.line));
  if (GroupOutOfOrder(run.groupName.View(), run.line)) [[unlikely]]
    NoteTrap(lines, RecordTrap::Unsorted);
  StartGroup(run.groupName, run.currentTotals, run.line);
}

}  // namespace

void RunSortedPass(RunState& run) {
  InputLines lines(inputStream, run.lineBytes, LineCapacity);
  if (!FirstLine(lines, run.line)) return;
  const GroupWriting writing = GroupWritingOf(run.options);
  StartGroup(run.groupName, run.currentTotals, run.line);
  run.othersTotals = run.currentTotals;
  for (;;) {
    AddToGroup(run, lines);
    if (!lines.Next(run.line)) break;
    if (!ContinuesGroup(run.line, run.groupName)) ChangeGroup(run, writing, lines);
  }
  CheckInputEnd(lines);
  WriteGroup(run, writing, CarriedFor(writing, run.line));
  WriteOthers(run, writing, CarriedFor(writing, run.line));
}

}  // namespace velta
