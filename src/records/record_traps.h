// The traps that the records show: a count text that is refused (apart, one
// of blanks only), and a group
// whose key sorts below the previous group's key, which tells that the log is
// not sorted. The records say what a line showed; the driver tallies it on the
// input's line, and these words explain it at the end of the run.
#pragma once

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

// The words of a trap of the records (Unsorted, RefusedCount, BlankCount);
// nullptr for another.
const TrapWords* RecordTrapWords(TrapKind kind);

}  // namespace velta
