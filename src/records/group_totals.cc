#include "records/group_totals.h"

#include <algorithm>
#include <cstring>

#include "records/record_fields.h"
#include "textio/number_text.h"
#include "textio/run_error.h"

namespace velta {

namespace {

std::int32_t AddRuns(std::int32_t runs, std::int32_t more) {
  std::int32_t sum;
  if (__builtin_add_overflow(runs, more, &sum)) RunError(ErrorRunsOverflow, ErrorSite::RunsSum);
  return sum;
}

// Adds a line's fields with the count 1. x * 1 is x itself for every Number,
// so the products, and the test of the count before each, are left out (16
// instructions fewer a line).
void AddLineOfOneRun(GroupTotals& totals, std::string_view line, bool excludeIo) {
  RecordFields fields = DecodeFields(line, !excludeIo);
  totals.time = AddLogField(totals.time, fields.time);
  totals.runs = AddRuns(totals.runs, 1);
  if (excludeIo) return;
  totals.reads = AddLogField(totals.reads, fields.reads);
  totals.writes = AddLogField(totals.writes, fields.writes);
  totals.misc = AddLogField(totals.misc, fields.misc);
}

// Adds a line's fields, each product value * count formed first and then
// added to the sum.
void AddLineWeighted(GroupTotals& totals, std::string_view line, bool excludeIo, Number count) {
  RecordFields fields = DecodeFields(line, !excludeIo);
  totals.time = fields.time * count + totals.time;
  totals.runs = AddRuns(totals.runs, TruncateToInteger(count));
  if (excludeIo) return;
  totals.reads = fields.reads * count + totals.reads;
  totals.writes = fields.writes * count + totals.writes;
  totals.misc = fields.misc * count + totals.misc;
}

}  // namespace

void GroupName::Assign(std::string_view text) {
  length_ = static_cast<std::uint8_t>(std::min(text.size(), KeyLength));
  std::memcpy(bytes_, text.data(), length_);
}

void StartGroup(GroupName& name, GroupTotals& totals, std::string_view line) {
  name.Assign(KeyOf(line));
  totals = GroupTotals();
}

void AccumulateRecord(GroupTotals& totals, std::string_view line, bool excludeIo) {
  Number count = RecordCount(line);
  if (count == Number(1)) {
    AddLineOfOneRun(totals, line, excludeIo);
  } else {
    AddLineWeighted(totals, line, excludeIo, count);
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
