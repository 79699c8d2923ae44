// The sums of one group of consecutive lines with the same key, and the
// gathering of single-run groups into "**others".
#pragma once

#include <cstdint>
#include <string_view>

#include "number/number.h"
#include "records/group_name.h"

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

// name becomes the line's key and totals become zero.
void StartGroup(GroupName& name, GroupTotals& totals, std::string_view line);

// Adds the line's fields (DecodeFields) into totals, each multiplied by the
// line's count first; the count truncated toward zero is added to runs (207
// when it is beyond 32 bits). Under excludeIo the hex fields are neither
// decoded nor added. A product beyond the number range stops the run (205).
// A count text that is refused is noted as a trap of inputStream's line.
void AccumulateRecord(GroupTotals& totals, std::string_view line, bool excludeIo);

// Adds a single-run group into others as one run.
void FoldIntoOthers(GroupTotals& others, const GroupTotals& group);

// Makes the gathered sums the current group, named "**others".
void PromoteOthers(GroupTotals& totals, GroupName& name, const GroupTotals& others);

}  // namespace velta
