// Decoding of an activity line's fields. Nothing is validated and no line is
// rejected: each field is fixed arithmetic on the bytes at its columns. A
// column beyond the end of a short line reads as '0'; nothing past the line's
// end is ever read.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "number/number.h"
#include "records/record_layout.h"

namespace velta {

// Values of the hex digit characters from '/' (47) to 'F' (70); the
// non-digits in that range ('/' and ':' to '@') are 0.
inline constexpr int HexTableFirst = 47;
inline constexpr std::int16_t hexDigitValue[24] = {0, 0, 1, 2, 3, 4, 5,  6,  7,  8,  9,  0,
                                                   0, 0, 0, 0, 0, 0, 10, 11, 12, 13, 14, 15};

// Two hex digits at column and column + 1, each upper-cased first; a byte
// outside the table contributes 0. 0..255.
int HexByte(std::string_view line, std::size_t column);

// Four hex digits from column, the first two the high byte. 0..65535.
Number HexWord(std::string_view line, std::size_t column);

// (a - 48) * 10 + (b - 48) for the byte codes a, b at column and column + 1,
// with no test that they are digits: -528..2277.
Number DecimalPair(std::string_view line, std::size_t column);

// hours * 3600 + minutes * 60 + seconds + hundredths / 100 from columns 32-42;
// the separators are not looked at and no part is range-tested.
Number ElapsedSeconds(std::string_view line);

// The fields a group sums, decoded with one look at the line's length (four
// separate decoders looked four times, in a quarter of a run's instructions).
// Without io the three hex fields are not decoded and are 0. Inline below:
// it is the work of every line.
struct RecordFields {
  Number time;
  Number reads;
  Number writes;
  Number misc;
};

// 1 for a line of 58 bytes or fewer; otherwise the number read from columns
// 59-63 (as far as the line reaches), 0 when that text is not a number.
Number RecordCount(std::string_view line);

namespace detail {

// HexByte of every pair of bytes, indexed by the two bytes as one 16-bit
// word in the machine's byte order: one load and one look-up per pair instead
// of two loads, two look-ups and a shift (24 instructions fewer a line). Only
// the entries of real hex digits are touched in a run, a few cache lines.
extern const std::array<std::uint8_t, 65536> HexValueOfPair;

// DecimalPair values run from -528 (two NUL bytes) to 2277 (two 0xFF bytes).
inline constexpr int SmallestPair = -528;
inline constexpr int LargestPair = 2277;

// pair / 100 for every DecimalPair value: the correctly rounded quotient that
// the Number division gives, looked up instead of divided (the division's
// latency was 13 % of a run).
extern const std::array<double, LargestPair - SmallestPair + 1> HundredthsInSeconds;

// The bytes of columns 1-57 of a line: the line itself when it is that long.
class FixedFields {
 public:
  explicit FixedFields(const char* bytes) : bytes_(bytes) {}
  unsigned char At(std::size_t column) const {
    return static_cast<unsigned char>(bytes_[column - 1]);
  }
  const char* Address(std::size_t column) const { return bytes_ + column - 1; }

 private:
  const char* bytes_;
};

[[gnu::always_inline]] inline int HexByteAt(const FixedFields& fields, std::size_t column) {
  std::uint16_t index;
  std::memcpy(&index, fields.Address(column), 2);
  return HexValueOfPair[index];
}

// (a - '0') * 10 + (b - '0'), written as a * 10 + b - 528: two instructions
// a pair instead of three.
[[gnu::always_inline]] inline int DecimalPairAt(const FixedFields& fields, std::size_t column) {
  return fields.At(column) * 10 + fields.At(column + 1) - '0' * 11;
}

[[gnu::always_inline]] inline Number ElapsedSecondsAt(const FixedFields& fields) {
  // The whole seconds lie within +-8.4 million: as Number products and sums
  // they are exact and never leave the range, so integer arithmetic gives the
  // same value without the range checks. The hundredths / 100, within +-22.77
  // and 0 or at least 0.01 in magnitude, comes from the table: a Number
  // division would give the same quotient and its checks would never act.
  // Only that quotient and the last addition round.
  int whole =
      (DecimalPairAt(fields, HoursColumn) * 3600 + DecimalPairAt(fields, MinutesColumn) * 60) +
      DecimalPairAt(fields, SecondsColumn);
  int hundredths = DecimalPairAt(fields, HundredthsColumn);
  return AddLogField(Number(whole), Number(HundredthsInSeconds[hundredths - SmallestPair]));
}

[[gnu::always_inline]] inline Number HexWordAt(const FixedFields& fields, std::size_t column) {
  return Number(HexByteAt(fields, column) * 256 + HexByteAt(fields, column + 2));
}

[[gnu::always_inline]] inline RecordFields DecodeFieldsAt(const FixedFields& fields, bool withIo) {
  RecordFields decoded;
  decoded.time = ElapsedSecondsAt(fields);
  if (withIo) {
    decoded.reads = HexWordAt(fields, ReadsColumn);
    decoded.writes = HexWordAt(fields, WritesColumn);
    decoded.misc = HexWordAt(fields, MiscColumn);
  }
  return decoded;
}

// DecodeFields of a line shorter than the fixed fields.
RecordFields DecodeShortLineFields(std::string_view line, bool withIo);

}  // namespace detail

// A full-length line is decoded where it lies; a short one is padded out of
// line, so the common line needs no copy and no stack frame.
[[gnu::always_inline]] inline RecordFields DecodeFields(std::string_view line, bool withIo) {
  if (line.size() < FixedFieldsEnd) [[unlikely]]
    return detail::DecodeShortLineFields(line, withIo);
  return detail::DecodeFieldsAt(detail::FixedFields(line.data()), withIo);
}

}  // namespace velta
