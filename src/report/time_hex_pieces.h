// The pieces FormatTime and FormatHex4 are made of, for the tests and fuzzers
// that hold them to the remainders of fmod; the program itself writes only
// through FormatTime and FormatHex4.
#pragma once

#include <cstdint>
#include <string_view>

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

// The low four bits of the whole part (two's complement for a negative one)
// as one upper-case hex digit.
char HexDigit(double value);

}  // namespace velta
