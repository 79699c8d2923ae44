#include "records/group_totals.h"

#include <algorithm>
#include <cstring>

#include "records/record_fields.h"
#include "run_end/run_end.h"
#include "textio/number_text.h"
#include "textio/short_copy.h"

namespace velta {

namespace {

// Adds a line's fields, each product value * count formed first and then
// added to the sum.
void AddLineWeighted(GroupTotals& totals, std::string_view line, bool excludeIo, Number count) {
  RecordFields fields = DecodeFields(line, !excludeIo);
  totals.time = fields.time * count + totals.time;
  totals.runs = detail::AddRuns(totals.runs, TruncateToInteger(count));
  if (excludeIo) return;
  totals.reads = fields.reads * count + totals.reads;
  totals.writes = fields.writes * count + totals.writes;
  totals.misc = fields.misc * count + totals.misc;
}

}  // namespace

void GroupName::Assign(std::string_view text) {
  length_ = static_cast<std::uint8_t>(std::min(text.size(), KeyLength));
  CopyShort(bytes_, text.data(), length_);
}

void StartGroup(GroupName& name, GroupTotals& totals, std::string_view line) {
  name.Assign(KeyOf(line));
  totals = GroupTotals();
}

void AccumulateCountedRecord(GroupTotals& totals, std::string_view line, bool excludeIo) {
  Number count = RecordCount(line);
  if (count == Number(1)) {
    detail::AddLineOfOneRun(totals, line, excludeIo);
  } else {
    AddLineWeighted(totals, line, excludeIo, count);
  }
}

void FoldIntoOthers(GroupTotals& others, const GroupTotals& group) {
  others.time = others.time + group.time;
  others.reads = others.reads + group.reads;
  others.writes = others.writes + group.writes;
  others.misc = others.misc + group.misc;
  others.runs = detail::AddRuns(others.runs, 1);
}

void PromoteOthers(GroupTotals& totals, GroupName& name, const GroupTotals& others) {
  totals = others;
  name.Assign(OthersName);
}

}  // namespace velta
