// The order of group keys for a log read unsorted (-u) and for the test of
// whether a log is sorted: the order a byte-wise stable sort of the lines on
// their first 12 bytes gives. A key shorter than 12 bytes is followed by the
// CR that ended its line; the rest of the 12 bytes are zeros and compare below
// every byte, as the end of a shorter line does. No key holds a CR, so two
// different keys never have the same padded form.
#pragma once

#include <bit>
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

// Bytes of a word in the order they stand, the first the highest.
template <typename Word>
Word BigEndianWord(const char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) {
    if constexpr (sizeof word == 8) return __builtin_bswap64(word);
    return __builtin_bswap32(word);
  }
  return word;
}

// key holds at most KeyLength bytes. A full key, as nearly every log line
// has, is two loads; a shorter one is padded byte by byte.
inline OrderedKey OrderedKeyOf(std::string_view key) {
  static_assert(KeyLength == 8 + 4);
  if (key.size() == KeyLength) [[likely]]
    return OrderedKey{BigEndianWord<std::uint64_t>(key.data()),
                      BigEndianWord<std::uint32_t>(key.data() + 8)};
  unsigned char padded[KeyLength] = {};
  std::memcpy(padded, key.data(), key.size());
  if (key.size() < KeyLength) padded[key.size()] = static_cast<unsigned char>(CarriageReturn);
  OrderedKey ordered;
  for (std::size_t i = 0; i < 8; ++i) ordered.head = ordered.head << 8 | padded[i];
  for (std::size_t i = 8; i < KeyLength; ++i) ordered.tail = ordered.tail << 8 | padded[i];
  return ordered;
}

}  // namespace velta
