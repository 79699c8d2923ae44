// The traps that the records show, noted at the line that inputStream read
// last: a count text that is refused, and a group whose key sorts below the
// previous group's key, which tells that the log is not sorted.
#pragma once

#include <string_view>

#include "records/group_name.h"
#include "records/key_order.h"

namespace velta {

// The line just added counts 0 runs because its count text is refused.
void NoteRefusedCount();

// The line just read starts a group that sorts below the group before it.
void NoteUnsortedGroup();

// At a group change: previousKey is the name of the group that ended, line
// the first line of the next one. Two compares of 12-byte keys per group.
inline void NoteGroupOrder(std::string_view previousKey, std::string_view line) {
  if (OrderedKeyOf(KeyOf(line)) < OrderedKeyOf(previousKey)) [[unlikely]]
    NoteUnsortedGroup();
}

}  // namespace velta
