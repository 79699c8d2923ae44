// Decimal digits of unsigned integers, written straight into place: a digit's
// byte, digit counts, eight digits as one word (zeros or blanks in front; four
// such words at once) and the stores that put a word's last digits in place.
// Public in the number layer for code that writes digits into room it has
// taken itself: the integer and fixed-notation formatters and the report's
// fixed-column lines (report/one_run_line.cc, fixed_column_line.cc). The
// stores may write up to 8 bytes past their digits: room that TextBuffer's
// Extend and ExtendAligned leave free.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace velta {

// The ASCII byte of the digit value, 0 to 9.
constexpr char Digit(std::uint32_t value) { return static_cast<char>('0' + value); }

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

// The eight digits of a word (EightDigitsWord) right-aligned in 8 columns by
// blanks. The leading zeros are found as the low bytes equal to '0' (all but
// the last digit's) and replaced by a mask, so no digit count is needed.
inline std::uint64_t BlankLeadingZeros(std::uint64_t digits) {
  constexpr std::uint64_t Blanks = 0x2020202020202020ull;
  std::uint64_t notZero = (digits ^ 0x3030303030303030ull) | (std::uint64_t{1} << 56);
  std::uint64_t leading = (std::uint64_t{1} << (std::countr_zero(notZero) & ~7)) - 1;
  return (digits & ~leading) | (Blanks & leading);
}

// The text of value (below 10^8) right-aligned in 8 columns by blanks: the 8
// bytes of a word, the first in its lowest byte.
inline std::uint64_t EightColumnsWord(std::uint32_t value) {
  return BlankLeadingZeros(EightDigitsWord(value));
}

// EightColumnsWord of each of four values (each below 10^8), as the report
// line of one run needs them. Where the target has SSE2, the four are split
// at once in the lanes of two registers, the same steps as EightDigitsWord's
// (4 + 4 digits, 2 + 2, 1 + 1, each a multiply and a shift), so a line's
// digits cost about a third of the instructions (bench/README.md).
inline void FourEightColumnsWords(const std::uint32_t (&values)[4], std::uint64_t (&words)[4]) {
#if defined(__SSE2__) && defined(__x86_64__)
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values));
  // v / 10^4 as (v * 3518437209) >> 45, exact for every 32-bit v, in the
  // even and then the odd 32-bit lanes; and v % 10^4 from it.
  const __m128i byTenThousand = _mm_set1_epi32(static_cast<int>(3518437209u));
  __m128i evenHigh = _mm_srli_epi64(_mm_mul_epu32(v, byTenThousand), 45);
  __m128i oddHigh = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(v, 32), byTenThousand), 45);
  __m128i high = _mm_or_si128(evenHigh, _mm_slli_epi64(oddHigh, 32));
  const __m128i tenThousand = _mm_set1_epi32(10000);
  __m128i product = _mm_or_si128(_mm_mullo_epi16(high, tenThousand),
                                 _mm_slli_epi32(_mm_mulhi_epu16(high, tenThousand), 16));
  __m128i low = _mm_sub_epi32(v, product);
  // Eight 16-bit lanes of 4 digits each, in text order: high, low of each value.
  __m128i fours = _mm_or_si128(high, _mm_slli_epi32(low, 16));
  // x / 100 as (x * 5243) >> 19, exact below 43,699; then x % 100.
  __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi16(5243)), 3);
  __m128i rest = _mm_sub_epi16(fours, _mm_mullo_epi16(hundreds, _mm_set1_epi16(100)));
  // y / 10 as (y * 6554) >> 16, exact below 16,389; then the digit pair as
  // two bytes, tens first.
  const __m128i byTen = _mm_set1_epi16(6554);
  const __m128i ten = _mm_set1_epi16(10);
  __m128i hundredsTens = _mm_mulhi_epu16(hundreds, byTen);
  __m128i restTens = _mm_mulhi_epu16(rest, byTen);
  __m128i hundredsPair = _mm_or_si128(
      hundredsTens, _mm_slli_epi16(_mm_sub_epi16(hundreds, _mm_mullo_epi16(hundredsTens, ten)), 8));
  __m128i restPair = _mm_or_si128(
      restTens, _mm_slli_epi16(_mm_sub_epi16(rest, _mm_mullo_epi16(restTens, ten)), 8));
  const __m128i zeros = _mm_set1_epi8('0');
  __m128i first = _mm_or_si128(_mm_unpacklo_epi16(hundredsPair, restPair), zeros);
  __m128i second = _mm_or_si128(_mm_unpackhi_epi16(hundredsPair, restPair), zeros);
  words[0] = BlankLeadingZeros(static_cast<std::uint64_t>(_mm_cvtsi128_si64(first)));
  words[1] = BlankLeadingZeros(
      static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(first, first))));
  words[2] = BlankLeadingZeros(static_cast<std::uint64_t>(_mm_cvtsi128_si64(second)));
  words[3] = BlankLeadingZeros(
      static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(second, second))));
#else
  for (int i = 0; i < 4; ++i) words[i] = EightColumnsWord(values[i]);
#endif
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
