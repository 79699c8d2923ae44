// A group's name and the test of whether a line continues the group.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "records/record_layout.h"

namespace velta {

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

// True when the line's key is the name, byte for byte: the same length and
// the same bytes, blanks and case included. A full key, as nearly every line
// has, is compared as one 8-byte and one 4-byte word instead of through a
// call to memcmp (bench/README.md). Inline: it is asked of every line.
inline bool ContinuesGroup(std::string_view line, const GroupName& name) {
  std::string_view key = KeyOf(line);
  std::string_view text = name.View();
  if (key.size() != text.size()) return false;
  if (key.size() != KeyLength) return key == text;
  static_assert(KeyLength == 8 + 4);
  std::uint64_t keyHead, nameHead;
  std::uint32_t keyTail, nameTail;
  std::memcpy(&keyHead, key.data(), 8);
  std::memcpy(&nameHead, text.data(), 8);
  std::memcpy(&keyTail, key.data() + 8, 4);
  std::memcpy(&nameTail, text.data() + 8, 4);
  return keyHead == nameHead && keyTail == nameTail;
}

}  // namespace velta
