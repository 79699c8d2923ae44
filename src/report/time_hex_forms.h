// The elapsed-time and hex-count forms of a summary line, the inverse of the
// record decoders. Both truncate; neither rounds. They take plain doubles:
// their scaling (x * 100, x / 3600, ...) never stops the run, whatever x is.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/text_buffer.h"

namespace velta {

// The whole part of value modulo modulus (sign of the whole part), as decimal
// text, with one "0" in front when it has a single character: "07", "59",
// "-5". Exact for every finite value, in constant time.
struct TwoDigitText {
  char bytes[4];
  std::uint8_t length;
  std::string_view View() const { return std::string_view(bytes, length); }
};
TwoDigitText TwoDigits(double value, int modulus);

// hh:mm:ss.cc, each piece taken from the whole value: 11 bytes for a
// non-negative value (hours modulo 100); longer for a negative one.
void FormatTime(TextBuffer& out, double seconds);

// The low four bits of the whole part (two's complement for a negative one)
// as one upper-case hex digit.
char HexDigit(double value);

// Four hex digits, most significant first, each from its own quotient:
// the whole part modulo 16^4 for a non-negative value.
void FormatHex4(TextBuffer& out, double value);

}  // namespace velta
