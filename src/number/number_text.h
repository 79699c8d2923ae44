// Conversions between numbers and text: integers in a width, the reading of
// number text with an error position, and the two ways of dropping a fraction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "number/number.h"
#include "number/text_buffer.h"

namespace velta {

// The decimal text of a 32-bit integer: "-" for a negative value, then the
// digits without leading zeros; -2147483648 included.
struct IntegerText {
  char bytes[11];
  std::uint8_t length;
  std::string_view View() const { return std::string_view(bytes, length); }
};
IntegerText IntegerToText(std::int32_t value);

// Appends IntegerToText(value), right-aligned in width by leading blanks; a
// longer text is written whole. Width 0 writes the text alone.
void WriteInteger(TextBuffer& out, std::int32_t value, std::size_t width);

// A number read from text. errorPosition is 0 when the text was accepted;
// otherwise value is 0 and errorPosition is the 1-based position where
// reading stopped (the text's length + 1 when every byte was taken).
struct ParsedNumber {
  Number value;
  std::size_t errorPosition;
};

// Leading blanks (0x20 only), an optional sign, digits with an optional "."
// fraction, an optional exponent (E or e, a sign, decimal digits or "$" and hex
// digits, within -63..63). The text must end where the number ends. The value
// is the correctly rounded double of the exact decimal value; a power of ten
// above 38, or a value beyond the largest magnitude, refuses the text; a value
// below the smallest magnitude reads as 0.
ParsedNumber ParseNumber(std::string_view text);

// The value toward zero as a 32-bit integer; a magnitude of 2^31 or more
// (-2^31 included) keeps IntegerTooLarge in error and gives 0.
std::int32_t TruncateToInteger(Number value, RangeError& error);

// The value toward zero, still a Number. Never fails. The report has no use
// for it today; the number layer offers it beside TruncateToInteger as the
// truncation that cannot leave the range, and its test holds it.
Number WholePart(Number value);

}  // namespace velta
