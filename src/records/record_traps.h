// The traps that the records show: a count text that is refused (apart, one
// of blanks only), and a group
// whose key sorts below the previous group's key, which tells that the log is
// not sorted. The records say what a line showed; the driver tallies it on the
// input's line, and these words explain it at the end of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/group_name.h"
#include "records/key_order.h"
#include "textio/input_traps.h"

namespace velta {

// True when key sorts below previous in the order of OrderedKeyOf, which
// reads a full key as two words loaded whole.
inline bool KeySortsBelow(std::string_view key, std::string_view previous) {
  return OrderedKeyOf(key) < OrderedKeyOf(previous);
}

// At a group change: previousKey is the name of the group that ended, line
// the first line of the next one. True when that group sorts below it.
inline bool GroupOutOfOrder(std::string_view previousKey, std::string_view line) {
  return KeySortsBelow(KeyOf(line), previousKey);
}

// The traps that the records show: what a line's fields, or the order of the
// groups, tell of the log.
enum class RecordTrap : std::uint8_t {
  Unsorted,      // a group whose key sorts below the previous group's key
  RefusedCount,  // a line of more than 58 bytes whose count text is refused
  BlankCount,    // the same, but the count text holds only blanks
  TimeMisread,   // an elapsed time that is not digits and separators
  CallsMisread,  // a call count with a byte that is not a hex digit
};
inline constexpr std::size_t RecordTrapCount = 5;

// The words of each trap of the records.
const TrapWords& RecordTrapWords(RecordTrap kind);

}  // namespace velta
