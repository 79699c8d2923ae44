// DecodeFields's way to the values of ElapsedSeconds, HexWord and RecordCount
// by shorter means, inline so that each pass's loop has the whole decoding in
// place (bench/README.md has what each short cut saves). The tests hold it to
// those rules over every byte pair in each field and every short count text of
// a rich alphabet.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "number/number.h"
#include "number/number_text.h"
#include "records/digit_time.h"
#include "records/record_layout.h"

namespace velta {

struct RecordFields;

namespace field_decoding {

// HexDigitOf two bytes as high and low digit, indexed by the two bytes as one
// 16-bit word in the machine's byte order: one load and one look-up per pair.
// Only the entries of real hex digits are touched in a run, a few cache lines.
extern const std::array<std::uint8_t, 65536> hexValueOfPair;

// The tables of a well-formed line, indexed as hexValueOfPair is, one array
// each: a pair of decimal digits' value in seconds as hours, as minutes and as
// itself; a pair of hex digits' value times 256, and its value. A pair with any
// other byte gives NotAField, above every sum of values a field takes: one test
// of the fields or-ed together tells whether every pair was of digits.
inline constexpr std::uint32_t FieldValuesBelow = 1u << 19;
inline constexpr std::uint32_t NotAField = 1u << 20;
using PairTable = std::array<std::uint32_t, 65536>;
// The entries of a log's pairs lie in a few cache lines of each 1 KiB row of
// a table, at the same place in every table; tables that start a multiple of
// 4 KiB apart would put them all in the same sets of the data cache, and
// evict one another at every line. A gap of two cache lines after each table
// moves the next one's to sets of its own.
inline constexpr std::size_t PairTableGap = 128;
struct WellFormedPairs {
  PairTable hours;
  char gap1[PairTableGap];
  PairTable minutes;
  char gap2[PairTableGap];
  PairTable digits;
  char gap3[PairTableGap];
  PairTable hexHigh;
  char gap4[PairTableGap];
  PairTable hexLow;
};
extern const WellFormedPairs wellFormedPairs;

// The separators of the time, columns 34, 37 and 40, as the 8 bytes from
// column 33 hold them.
inline constexpr std::size_t SeparatorsFrom = HoursColumn + 1;
inline constexpr char TimeSeparators[] = {0, ':', 0, 0, ':', 0, 0, '.'};
inline constexpr char SeparatorBytes[] = {0, -1, 0, 0, -1, 0, 0, -1};

// Columns 1 to FixedFieldsEnd of a line that holds them all, read in place.
class FixedFields {
 public:
  explicit FixedFields(const char* bytes) : bytes_(bytes) {}

  // The hex field at column, one table look-up per digit pair; HexWord's
  // value.
  Number HexWordByPairs(std::size_t column) const {
    int value = 0;
    for (std::size_t pair = 0; pair < HexPairsPerField; ++pair) {
      value = value * 256 + HexByte(column + pair * DigitPairLength);
    }
    return Number(value);
  }
  // (a - '0') * 10 + (b - '0'), written as a * 10 + b - 528.
  int DigitPair(std::size_t column) const { return At(column) * 10 + At(column + 1) - '0' * 11; }

  // The whole seconds lie within +-8.4 million: as Number products and sums
  // they are exact and never leave the range, so integer arithmetic gives the
  // same value without the range checks. The hundredths / 100 comes from the
  // table (TimeOfParts). Only that quotient and the last addition round, and
  // that addition cannot leave the range either.
  Number SecondsByIntegers() const {
    int whole =
        (DigitPair(HoursColumn) * 3600 + DigitPair(MinutesColumn) * 60) + DigitPair(SecondsColumn);
    return TimeOfParts(whole, DigitPair(HundredthsColumn));
  }

  // The time, and the calls when withIo, into fields when they are digits in
  // their places as a log writes them; false for any other line. A pair of
  // digits is read from its table as a pair of any bytes is from hexValueOfPair,
  // and its value is what the rules give it.
  bool DecodeWellFormed(bool withIo, RecordFields& fields) const;

 private:
  std::uint16_t PairIndex(std::size_t column) const {
    std::uint16_t index;
    static_assert(sizeof index == DigitPairLength);
    std::memcpy(&index, bytes_ + column - 1, DigitPairLength);
    return index;
  }
  int HexByte(std::size_t column) const { return hexValueOfPair[PairIndex(column)]; }
  std::uint32_t PairOf(const PairTable& table, std::size_t column) const {
    return table[PairIndex(column)];
  }
  std::uint32_t HexWordOfDigits(std::size_t column) const {
    return PairOf(wellFormedPairs.hexHigh, column) +
           PairOf(wellFormedPairs.hexLow, column + DigitPairLength);
  }
  bool SeparatorsInPlace() const {
    std::uint64_t bytes, expected, kept;
    std::memcpy(&bytes, bytes_ + SeparatorsFrom - 1, sizeof bytes);
    std::memcpy(&expected, TimeSeparators, sizeof expected);
    std::memcpy(&kept, SeparatorBytes, sizeof kept);
    return (bytes & kept) == expected;
  }
  unsigned char At(std::size_t column) const {
    return static_cast<unsigned char>(bytes_[column - 1]);
  }

  const char* bytes_;
};

// The count text: columns 59-63, as far as the line reaches.
inline std::string_view CountText(std::string_view line) {
  return line.substr(CountColumn - 1, std::min(CountLength, line.size() - (CountColumn - 1)));
}

// A line shorter than the fixed fields, decoded from a copy with '0' in the
// columns beyond its end. Out of line, so that the common full-length line
// needs no copy and no stack frame.
[[gnu::noinline]] RecordFields DecodeShortLine(std::string_view line, bool withIo);

// The count text read as ParseNumber reads it, the blanks-then-digits text a
// log writes its counts in first. Out of line: most lines have no count, and
// their decoding stays free of the frame the number reading needs.
[[gnu::noinline]] ParsedNumber CountOfText(std::string_view text);

}  // namespace field_decoding
}  // namespace velta
