// A group's name and the test of whether a line continues the group.
#pragma once

#include <cstdint>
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
// the same bytes, blanks and case included.
bool ContinuesGroup(std::string_view line, const GroupName& name);

}  // namespace velta
