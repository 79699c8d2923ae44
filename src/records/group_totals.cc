/*
 * Starts, folds and promotes groups, and adds the lines that DecodeWellFormedFields turned down.
 */
#include "records/group_totals.h"

#include "number/number_text.h"
#include "records/record_fields.h"

namespace velta {

void StartGroup(GroupName& name, GroupTotals& totals, std::string_view line) {
  name.Assign(KeyOf(line));
  totals = GroupTotals();
}

RecordError FoldIntoOthers(GroupTotals& others, const GroupTotals& group) {
  RangeError range = RangeError::None;
  others.time = Sum(others.time, group.time, range);
  others.reads = Sum(others.reads, group.reads, range);
  others.writes = Sum(others.writes, group.writes, range);
  others.misc = Sum(others.misc, group.misc, range);
  RecordError error = RecordErrorOf(range);
  // The group counts as one run whatever its own runs; an error from the sums outranks
  // RunsTooMany.
  others.runs = group_adding::AddRuns(others.runs, 1, error);
  return error;
}

namespace group_adding {

AddedLine AddMisreadLine(GroupTotals& totals, std::string_view line, bool excludeIo) {
  // Decodes the line from its start; nothing of the failed well-formed attempt is passed in.
  RecordFields fields = DecodeFields(line, !excludeIo);
  AddedLine added{RecordError::None, fields.countRefused, fields.timeMisread, fields.callsMisread};
  // A refused count is 0, not 1, so its line goes through AddWeighted and leaves runs unchanged.
  if (fields.count == Number(1)) {
    if (!AddOneRun(totals, fields, excludeIo)) added.error = RecordError::RunsTooMany;
  } else {
    added.error = AddWeighted(totals, fields, excludeIo);
  }
  return added;
}

}  // namespace group_adding

void PromoteOthers(GroupTotals& totals, GroupName& name, const GroupTotals& others) {
  totals = others;
  name.Assign(OthersName);
}

}  // namespace velta
