/*
 * Stores a group's name in place; text past KeyLength bytes is dropped without notice.
 */
#include "records/group_name.h"

#include <algorithm>
#include <cstdint>

#include "textio/short_copy.h"

namespace velta {

void GroupName::Assign(std::string_view text) {
  length_ = static_cast<std::uint8_t>(std::min(text.size(), KeyLength));
  CopyShort(bytes_, text.data(), length_);
}

}  // namespace velta
