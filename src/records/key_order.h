// The order of group keys for a log read unsorted (-u) and for the test of
// whether a log is sorted: the order a byte-wise stable sort of the lines on
// their first 12 bytes gives. A key shorter than 12 bytes is followed by the
// CR that ended its line; the rest of the 12 bytes are zeros and compare below
// every byte, as the end of a shorter line does. No key holds a CR, so two
// different keys never have the same padded form.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "records/record_layout.h"
#include "textio/line_ends.h"

namespace velta {

// A key in its padded 12-byte form, as two big-endian words, so that the order
// is an integer compare.
struct OrderedKey {
  std::uint64_t head = 0;
  std::uint32_t tail = 0;

  friend auto operator<=>(const OrderedKey&, const OrderedKey&) = default;
};

inline OrderedKey OrderedKeyOf(std::string_view key) {
  unsigned char padded[KeyLength] = {};
  std::memcpy(padded, key.data(), key.size());
  if (key.size() < KeyLength) padded[key.size()] = static_cast<unsigned char>(CarriageReturn);
  OrderedKey ordered;
  for (std::size_t i = 0; i < 8; ++i) ordered.head = ordered.head << 8 | padded[i];
  for (std::size_t i = 8; i < KeyLength; ++i) ordered.tail = ordered.tail << 8 | padded[i];
  return ordered;
}

}  // namespace velta
