// The sums of one group of consecutive lines with the same key, and the
// gathering of single-run groups into "**others".
#pragma once

#include <cstdint>
#include <string_view>

#include "records/record_fields.h"
#include "records/record_layout.h"
#include "run_end/run_end.h"
#include "textio/number.h"

namespace velta {

// Every sum is weighted by the line's run count; runs receive the count
// truncated toward zero. runs is 32 bits and never wraps: a sum beyond the
// 32-bit range stops the run with error 215.
struct GroupTotals {
  Number time;
  std::int32_t runs = 0;
  Number reads;
  Number writes;
  Number misc;
};

// A group's name: the key of its first line, or "**others".
class GroupName {
 public:
  void Assign(std::string_view text);
  std::string_view View() const { return std::string_view(bytes_, length_); }

 private:
  char bytes_[KeyLength];
  std::uint8_t length_ = 0;
};

inline constexpr std::string_view OthersName = "**others";

// The first KeyLength bytes of a line, or the whole line when it is shorter.
inline std::string_view KeyOf(std::string_view line) { return line.substr(0, KeyLength); }

// name becomes the line's key and totals become zero.
void StartGroup(GroupName& name, GroupTotals& totals, std::string_view line);

// AccumulateRecord for a line long enough to hold a count.
void AccumulateCountedRecord(GroupTotals& totals, std::string_view line, bool excludeIo);

namespace detail {

[[gnu::always_inline]] inline std::int32_t AddRuns(std::int32_t runs, std::int32_t more) {
  std::int32_t sum;
  if (__builtin_add_overflow(runs, more, &sum)) RunError(ErrorRunsOverflow, ErrorSite::RunsSum);
  return sum;
}

// Adds a line's fields with the count 1. x * 1 is x itself for every Number,
// so the products, and the test of the count before each, are left out (16
// instructions fewer a line).
[[gnu::always_inline]] inline void AddLineOfOneRun(GroupTotals& totals, std::string_view line,
                                                   bool excludeIo) {
  RecordFields fields = DecodeFields(line, !excludeIo);
  totals.time = AddLogField(totals.time, fields.time);
  totals.runs = AddRuns(totals.runs, 1);
  if (excludeIo) return;
  totals.reads = AddLogField(totals.reads, fields.reads);
  totals.writes = AddLogField(totals.writes, fields.writes);
  totals.misc = AddLogField(totals.misc, fields.misc);
}

}  // namespace detail

// Adds the line's fields into totals; under excludeIo no hex field is decoded.
// Inline for a line without a count, the work of nearly every line.
[[gnu::always_inline]] inline void AccumulateRecord(GroupTotals& totals, std::string_view line,
                                                    bool excludeIo) {
  if (line.size() < CountColumn) {
    detail::AddLineOfOneRun(totals, line, excludeIo);
  } else {
    AccumulateCountedRecord(totals, line, excludeIo);
  }
}

// Adds a single-run group into others as one run.
void FoldIntoOthers(GroupTotals& others, const GroupTotals& group);

// Makes the gathered sums the current group, named "**others".
void PromoteOthers(GroupTotals& totals, GroupName& name, const GroupTotals& others);

}  // namespace velta
