// Copies of a few dozen bytes, as report lines, names and fields are.
#pragma once

#include <cstddef>
#include <cstring>

namespace velta {

// Copies size bytes with fixed-size moves, the last one overlapping the one
// before. A memcpy whose size the compiler knows to be at most 80 becomes
// rep movsq, which is slow to start; one whose size it does not know is a
// call into the C library (bench/README.md).
inline void CopyShort(char* to, const char* from, std::size_t size) {
  if (size >= 16) {
    for (std::size_t i = 0; i + 16 < size; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
  }
}

}  // namespace velta
