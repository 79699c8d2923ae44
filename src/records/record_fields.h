// Decoding of an activity line's fields. Nothing is validated and no line is
// rejected: each field is fixed arithmetic on the bytes at its columns. A
// column beyond the end of a short line reads as '0'; nothing past the line's
// end is ever read.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/number.h"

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
// Without io the three hex fields are not decoded and are 0.
struct RecordFields {
  Number time;
  Number reads;
  Number writes;
  Number misc;
};
RecordFields DecodeFields(std::string_view line, bool withIo);

// 1 for a line of 58 bytes or fewer; otherwise the number read from columns
// 59-63 (as far as the line reaches), 0 when that text is not a number.
Number RecordCount(std::string_view line);

}  // namespace velta
