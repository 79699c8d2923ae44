// The traps that the records show, noted at the line that inputStream read
// last: a count text that is refused (apart, one of blanks only), and a group
// whose key sorts below the previous group's key, which tells that the log is
// not sorted.
#pragma once

#include <string_view>

#include "records/group_name.h"
#include "records/key_order.h"

namespace velta {

// The line just added counts 0 runs because its count text is refused;
// onlyBlanks when that text is blanks only (CountTextBlank).
void NoteRefusedCount(bool onlyBlanks);

// The line just read starts a group that sorts below the group before it.
void NoteUnsortedGroup();

// True when key sorts below previous in the order of OrderedKeyOf, which
// reads a full key as two words loaded whole.
inline bool KeySortsBelow(std::string_view key, std::string_view previous) {
  return OrderedKeyOf(key) < OrderedKeyOf(previous);
}

// At a group change: previousKey is the name of the group that ended, line
// the first line of the next one.
inline void NoteGroupOrder(std::string_view previousKey, std::string_view line) {
  if (KeySortsBelow(KeyOf(line), previousKey)) [[unlikely]]
    NoteUnsortedGroup();
}

}  // namespace velta
