// The sums of one group of consecutive lines with the same key, and the
// gathering of single-run groups into "**others".
#pragma once

#include <cstdint>
#include <string_view>

#include "records/record_layout.h"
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

// Adds the line's fields into totals; under excludeIo no hex field is decoded.
void AccumulateRecord(GroupTotals& totals, std::string_view line, bool excludeIo);

// Adds a single-run group into others as one run.
void FoldIntoOthers(GroupTotals& others, const GroupTotals& group);

// Makes the gathered sums the current group, named "**others".
void PromoteOthers(GroupTotals& totals, GroupName& name, const GroupTotals& others);

}  // namespace velta
