// The traps that the records show, noted at the line that inputStream read
// last: a count text that is refused, and a group whose key sorts below the
// previous group's key, which tells that the log is not sorted.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "records/group_name.h"
#include "records/key_order.h"

namespace velta {

// The line just added counts 0 runs because its count text is refused.
void NoteRefusedCount();

// The line just read starts a group that sorts below the group before it.
void NoteUnsortedGroup();

// Bytes 1-8 and 9-12 of a 12-byte key as big-endian words.
inline std::uint64_t BigEndianHead(const char* key) {
  std::uint64_t word;
  std::memcpy(&word, key, sizeof word);
  return std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
}
inline std::uint32_t BigEndianTail(const char* key) {
  std::uint32_t word;
  std::memcpy(&word, key + 8, sizeof word);
  return std::endian::native == std::endian::little ? __builtin_bswap32(word) : word;
}

// True when key sorts below previous in the order of OrderedKeyOf. Two keys
// of the full 12 bytes, as nearly every log line has, compare as two words
// loaded whole: building the padded forms byte by byte cost a fifth more
// instructions in all on a log whose every line is a new command.
inline bool KeySortsBelow(std::string_view key, std::string_view previous) {
  if (key.size() != KeyLength || previous.size() != KeyLength) [[unlikely]]
    return OrderedKeyOf(key) < OrderedKeyOf(previous);
  std::uint64_t keyHead = BigEndianHead(key.data());
  std::uint64_t previousHead = BigEndianHead(previous.data());
  if (keyHead != previousHead) return keyHead < previousHead;
  return BigEndianTail(key.data()) < BigEndianTail(previous.data());
}

// At a group change: previousKey is the name of the group that ended, line
// the first line of the next one.
inline void NoteGroupOrder(std::string_view previousKey, std::string_view line) {
  if (KeySortsBelow(KeyOf(line), previousKey)) [[unlikely]]
    NoteUnsortedGroup();
}

}  // namespace velta
