// The sums of one group of consecutive lines with the same key, and the
// gathering of single-run groups into "**others".
#pragma once

#include <cstdint>
#include <string_view>

#include "number/number.h"
#include "number/number_text.h"
#include "records/group_name.h"
#include "records/record_error.h"
#include "records/record_fields.h"

namespace velta {

// Every sum is weighted by the line's run count; runs receive the count
// truncated toward zero. runs is 32 bits and never wraps: a sum beyond the
// 32-bit range is the error RunsTooMany.
struct GroupTotals {
  Number time;
  std::int32_t runs = 0;
  Number reads;
  Number writes;
  Number misc;
};

// name becomes the line's key and totals become zero.
void StartGroup(GroupName& name, GroupTotals& totals, std::string_view line);

// What adding one line showed: the first error it met (None when it was
// added), and the traps of the input that its fields are (RecordFields): a
// count text refused, which makes it count 0 runs, and a time or call count
// misread. One word, tested at once by the caller.
struct AddedLine {
  RecordError error = RecordError::None;
  bool countRefused = false;
  bool timeMisread = false;
  bool callsMisread = false;

  bool Unusual() const {
    return error != RecordError::None || countRefused || timeMisread || callsMisread;
  }
};

// Adds the line's fields (DecodeFields) into totals, each multiplied by the
// line's count first; the count truncated toward zero is added to runs
// (IntegerTooLarge when it is beyond 32 bits). Under excludeIo the hex fields
// are neither decoded nor added. After an error, totals are not to be used.
// Inline in full (below): both passes add every line, each in its own loop.
[[gnu::always_inline]] inline AddedLine AccumulateRecord(GroupTotals& totals, std::string_view line,
                                                         bool excludeIo);

// Adds a single-run group into others as one run; a sum out of range is its
// error, after which others are not to be used.
RecordError FoldIntoOthers(GroupTotals& others, const GroupTotals& group);

// Makes the gathered sums the current group, named "**others".
void PromoteOthers(GroupTotals& totals, GroupName& name, const GroupTotals& others);

namespace group_adding {

// runs + more, or RunsTooMany kept in error when that leaves 32 bits.
inline std::int32_t AddRuns(std::int32_t runs, std::int32_t more, RecordError& error) {
  std::int32_t sum;
  if (__builtin_add_overflow(runs, more, &sum)) [[unlikely]] {
    if (error == RecordError::None) error = RecordError::RunsTooMany;
  }
  return sum;
}

// The fields of a line of one run, as nearly every line is: x * 1 is x for
// every Number, so the products and their range checks are left out
// (bench/README.md). False when the runs leave 32 bits.
[[gnu::always_inline]] inline bool AddOneRun(GroupTotals& totals, const RecordFields& fields,
                                             bool excludeIo) {
  totals.time = AddLogField(totals.time, fields.time);
  if (__builtin_add_overflow(totals.runs, 1, &totals.runs)) [[unlikely]]
    return false;
  if (excludeIo) return true;
  totals.reads = AddLogField(totals.reads, fields.reads);
  totals.writes = AddLogField(totals.writes, fields.writes);
  totals.misc = AddLogField(totals.misc, fields.misc);
  return true;
}

// Each product value * count is formed first and then added to the sum; the
// first error in that order is the line's. Inline as well: out of line, the
// fields of every line would go through memory to reach it.
[[gnu::always_inline]] inline RecordError AddWeighted(GroupTotals& totals,
                                                      const RecordFields& fields, bool excludeIo) {
  RangeError range = RangeError::None;
  totals.time = Sum(Product(fields.time, fields.count, range), totals.time, range);
  std::int32_t runs = TruncateToInteger(fields.count, range);
  RecordError error = RecordErrorOf(range);
  totals.runs = AddRuns(totals.runs, runs, error);
  if (excludeIo || error != RecordError::None) return error;
  totals.reads = Sum(Product(fields.reads, fields.count, range), totals.reads, range);
  totals.writes = Sum(Product(fields.writes, fields.count, range), totals.writes, range);
  totals.misc = Sum(Product(fields.misc, fields.count, range), totals.misc, range);
  return RecordErrorOf(range);
}

// A line whose fields are not as a log writes them (DecodeWellFormedFields),
// decoded by the rules and added. Out of line: a log's lines are well formed.
[[gnu::noinline]] AddedLine AddMisreadLine(GroupTotals& totals, std::string_view line,
                                           bool excludeIo);

}  // namespace group_adding

// A well-formed line of one run has a count that was not refused, and its
// only possible error is the one its own path tells: the caller's test of the
// result folds away on the path nearly every line takes.
inline AddedLine AccumulateRecord(GroupTotals& totals, std::string_view line, bool excludeIo) {
  using namespace group_adding;
  RecordFields fields;
  if (!DecodeWellFormedFields(line, !excludeIo, fields)) [[unlikely]]
    return AddMisreadLine(totals, line, excludeIo);
  if (fields.count == Number(1)) [[likely]] {
    if (!AddOneRun(totals, fields, excludeIo)) [[unlikely]]
      return AddedLine{RecordError::RunsTooMany};
    return AddedLine{};
  }
  return AddedLine{AddWeighted(totals, fields, excludeIo), fields.countRefused};
}

}  // namespace velta
