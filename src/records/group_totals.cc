#include "records/group_totals.h"

#include "number/number_text.h"
#include "records/record_fields.h"
#include "records/record_traps.h"
#include "run_end/run_end.h"

namespace velta {

namespace {

std::int32_t AddRuns(std::int32_t runs, std::int32_t more) {
  std::int32_t sum;
  if (__builtin_add_overflow(runs, more, &sum)) RunError(ErrorRunsOverflow, ErrorSite::RunsSum);
  return sum;
}

// The fields of a line of one run, as nearly every line is: x * 1 is x for
// every Number, so the products and their range checks are left out. With
// the products, `velta -v` on the generated 1 GB log took 1.24 times as long
// (bench/run.sh -b BUILD, BUILD multiplying every line: the 1 GB row's
// this/other, inverted).
void AddOneRun(GroupTotals& totals, const RecordFields& fields, bool excludeIo) {
  totals.time = AddLogField(totals.time, fields.time);
  totals.runs = AddRuns(totals.runs, 1);
  if (excludeIo) return;
  totals.reads = AddLogField(totals.reads, fields.reads);
  totals.writes = AddLogField(totals.writes, fields.writes);
  totals.misc = AddLogField(totals.misc, fields.misc);
}

// Each product value * count is formed first and then added to the sum.
void AddWeighted(GroupTotals& totals, const RecordFields& fields, bool excludeIo) {
  totals.time = fields.time * fields.count + totals.time;
  totals.runs = AddRuns(totals.runs, TruncateToInteger(fields.count));
  if (excludeIo) return;
  totals.reads = fields.reads * fields.count + totals.reads;
  totals.writes = fields.writes * fields.count + totals.writes;
  totals.misc = fields.misc * fields.count + totals.misc;
}

}  // namespace

void StartGroup(GroupName& name, GroupTotals& totals, std::string_view line) {
  name.Assign(KeyOf(line));
  totals = GroupTotals();
}

void AccumulateRecord(GroupTotals& totals, std::string_view line, bool excludeIo) {
  RecordFields fields = DecodeFields(line, !excludeIo);
  // The blanks are told apart here rather than in the call: a line passed
  // on keeps a register busy over the decoding (bench/README.md).
  if (fields.countRefused) [[unlikely]]
    NoteRefusedCount(CountTextBlank(line));
  if (fields.count == Number(1)) {
    AddOneRun(totals, fields, excludeIo);
  } else {
    AddWeighted(totals, fields, excludeIo);
  }
}

void FoldIntoOthers(GroupTotals& others, const GroupTotals& group) {
  others.time = others.time + group.time;
  others.reads = others.reads + group.reads;
  others.writes = others.writes + group.writes;
  others.misc = others.misc + group.misc;
  others.runs = AddRuns(others.runs, 1);
}

void PromoteOthers(GroupTotals& totals, GroupName& name, const GroupTotals& others) {
  totals = others;
  name.Assign(OthersName);
}

}  // namespace velta
