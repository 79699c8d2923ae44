// Fixed notation of a number: the text of the report's time and average
// columns. The value is scaled by a power of ten into [1, 10), that scaled value
// is rounded to 40 significant bits (ties away from zero), its first 12 decimal
// digits are cut off, and the digits are rounded at the last decimal shown.
// So at most 11 significant digits appear, and a halfway value goes the way its
// 40-bit scaled value falls (12.25 gives "12.3", 14.25 gives "14.2").
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "number/decimal_digits.h"
#include "number/number.h"
#include "textio/text_buffer.h"

namespace velta {

// Appends the fixed-notation text of value with decimals places (above 11 taken
// as 11), right-aligned in width; a longer text is never cut. A value below
// zero is signed even when its digits round to zero ("-0.00"); zero never is.
void WriteFixed(TextBuffer& out, Number value, std::size_t width, int decimals);

// A value scaled into [1, 10) once, to be written by WriteFixed with any width
// and decimals: a group of one run shows the same time in two columns.
struct FixedScaling {
  Number value;
  bool fast = false;              // the 40-bit scaled value below is known
  std::uint64_t significand = 0;  // the scaled value: significand * 2^exponent
  int exponent = 0;
  int decimalExponent = 0;  // E: the value is about 10^E times the scaled one
};
FixedScaling ScaleForFixed(Number value);

namespace detail {

__extension__ typedef unsigned __int128 Uint128;

// At most 11 digits are kept; at most 11 decimals are shown.
inline constexpr int MaxKeptDigits = 11;
inline constexpr int MaxDecimals = 11;

// The text of number * 10^-decimals, right-aligned in width: digits digits
// (at least decimals + 1 of them, zeros in front), the point before the last
// decimals of them.
[[gnu::always_inline]] inline void AppendScaledInteger(TextBuffer& out, bool negative,
                                                       std::uint64_t number, int digits,
                                                       int decimals, std::size_t width) {
  std::size_t length =
      static_cast<std::size_t>(digits) + (decimals > 0 ? 1 : 0) + (negative ? 1 : 0);
  char* at = out.ExtendAligned(length, width);
  if (negative) *at++ = '-';
  if (decimals == 0) {
    PutDigits(at, number, digits);
  } else {
    PutDigitsWithPoint(at, number, digits, decimals);
  }
}

// WriteFixed of a scaling that is not fast, or of a value with more whole
// digits than are kept.
void WriteFixedOtherwise(TextBuffer& out, const FixedScaling& scaling, std::size_t width,
                         int decimals);

}  // namespace detail

// Inline: a report line writes two or three such numbers, and the scaling of
// a group of one run serves two columns.
[[gnu::always_inline]] inline void WriteFixed(TextBuffer& out, const FixedScaling& scaling,
                                              std::size_t width, int decimals) {
  double v = scaling.value.value();
  decimals = std::clamp(decimals, 0, detail::MaxDecimals);
  std::uint64_t number = 0;
  int digits = decimals + 1;
  if (v != 0) {
    int n = decimals + scaling.decimalExponent + 1;  // the digits kept: whole ones and decimals
    if (!scaling.fast || n > detail::MaxKeptDigits) {
      detail::WriteFixedOtherwise(out, scaling, width, decimals);
      return;
    }
    if (n >= 0) {
      // With s in [1, 10), floor(s * 10^n) is the number formed by the first
      // n + 1 digits; the cut at 12 digits never reaches them. Rounded at its
      // last digit, it is the value in units of the last decimal shown: n
      // digits, or n + 1 when the rounding carried into 10^n.
      std::uint64_t leading = static_cast<std::uint64_t>(
          (detail::Uint128{scaling.significand} * PowersOfTen[n]) >> -scaling.exponent);
      number = (leading + 5) / 10;
      digits = std::max(n + (number >= PowersOfTen[n] ? 1 : 0), digits);
    }
  }
  detail::AppendScaledInteger(out, v < 0, number, digits, decimals, width);
}

// The same text, always computed with wide-integer arithmetic from the
// double's exact binary value. WriteFixed takes a faster exact path where the
// scaling fits in 128 bits; tests hold the two equal.
void WriteFixedExact(TextBuffer& out, Number value, std::size_t width, int decimals);

}  // namespace velta
