// Decimal digits of unsigned integers, written straight into place: shared by
// the integer and the fixed-notation formatters and the report's line of one
// run. Internal to the formatters: only their .cc files and the digits' own
// test include it.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace velta {

// 10^0 to 10^19, all within 64 bits.
inline constexpr auto PowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// The number of decimal digits of value, 1 for 0. From the bit length: its
// times log10(2), at most one short, then one comparison. Setting the lowest
// bit makes 0 count as 1 and changes no other count (powers of ten above 1
// are even).
inline int DecimalDigitCount(std::uint64_t value) {
  std::uint64_t odd = value | 1;
  int bits = 64 - std::countl_zero(odd);
  int guess = (bits * 1233) >> 12;
  return guess + (odd >= PowersOfTen[guess] ? 1 : 0);
}

// The eight digits of value (below 10^8), zeros in front, as ASCII bytes in
// one word, the first digit in its lowest byte. The value is split in lanes of
// the word, 4 + 4 digits, then 2 + 2 in each lane, then 1 + 1, each split a
// multiply and a shift for all lanes at once (exact for lane values below
// 10^4 and 100), with no division and no table.
inline std::uint64_t EightDigitsWord(std::uint32_t value) {
  std::uint64_t lanes = (value / 10000) | (std::uint64_t{value % 10000} << 32);
  std::uint64_t hundreds = ((lanes * 10486) >> 20) & 0x0000007F0000007Full;
  lanes = hundreds | ((lanes - hundreds * 100) << 16);
  std::uint64_t tens = ((lanes * 103) >> 10) & 0x000F000F000F000Full;
  lanes = tens | ((lanes - tens * 10) << 8);
  return lanes | 0x3030303030303030ull;
}

// The text of value (below 10^8) right-aligned in 8 columns by blanks: the 8
// bytes of a word, the first in its lowest byte. The leading zeros are found
// as the low bytes equal to '0' (all but the last digit's) and replaced by a
// mask, so no digit count is needed.
inline std::uint64_t EightColumnsWord(std::uint32_t value) {
  constexpr std::uint64_t Blanks = 0x2020202020202020ull;
  std::uint64_t digits = EightDigitsWord(value);
  std::uint64_t notZero = (digits ^ 0x3030303030303030ull) | (std::uint64_t{1} << 56);
  std::uint64_t leading = (std::uint64_t{1} << (std::countr_zero(notZero) & ~7)) - 1;
  return (digits & ~leading) | (Blanks & leading);
}

// Stores the last count bytes (1 to 8) of the digits word at `at`, in text
// order. Up to 8 bytes are written: the caller leaves room after the count.
inline void StoreLastDigits(char* at, std::uint64_t word, int count) {
  if constexpr (std::endian::native == std::endian::little) {
    word >>= 8 * (8 - count);
    std::memcpy(at, &word, 8);
  } else {
    for (int i = 0; i < count; ++i) at[i] = static_cast<char>(word >> (8 * (8 - count + i)));
  }
}

// Writes value (below 10^16) as exactly count digits (1 to 16), zeros in
// front. Up to 8 bytes after them may be overwritten.
inline void PutDigits(char* at, std::uint64_t value, int count) {
  if (count > 8) {
    StoreLastDigits(at, EightDigitsWord(static_cast<std::uint32_t>(value / 100000000)), count - 8);
    at += count - 8;
    count = 8;
    value %= 100000000;
  }
  StoreLastDigits(at, EightDigitsWord(static_cast<std::uint32_t>(value)), count);
}

// Writes value (below 10^16) as count digits (zeros in front) with a point
// before the last decimals of them (1 <= decimals < count): count + 1 bytes.
// Up to 8 bytes after them may be overwritten.
inline void PutDigitsWithPoint(char* at, std::uint64_t value, int count, int decimals) {
  int whole = count - decimals;
  if (count <= 8) {
    // All digits from one word: in place, then the point and the decimals
    // stored again one byte further on.
    std::uint64_t word = EightDigitsWord(static_cast<std::uint32_t>(value));
    StoreLastDigits(at, word, count);
    at[whole] = '.';
    StoreLastDigits(at + whole + 1, word, decimals);
    return;
  }
  std::uint64_t scale = PowersOfTen[decimals];
  PutDigits(at, value / scale, whole);
  at[whole] = '.';
  PutDigits(at + whole + 1, value % scale, decimals);
}

}  // namespace velta
