#include "records/group_name.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "textio/short_copy.h"

namespace velta {

void GroupName::Assign(std::string_view text) {
  length_ = static_cast<std::uint8_t>(std::min(text.size(), KeyLength));
  CopyShort(bytes_, text.data(), length_);
}

// A full key, as nearly every line has, is compared as one 8-byte and one
// 4-byte word instead of through a call to memcmp (bench/README.md).
bool ContinuesGroup(std::string_view line, const GroupName& name) {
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
