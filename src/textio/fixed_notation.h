// Fixed notation of a number: the text of the report's time and average
// columns. The value is scaled by a power of ten into [1, 10), that scaled value
// is rounded to 40 significant bits (ties away from zero), its first 12 decimal
// digits are cut off, and the digits are rounded at the last decimal shown.
// So at most 11 significant digits appear, and a halfway value goes the way its
// 40-bit scaled value falls (12.25 gives "12.3", 14.25 gives "14.2").
#pragma once

#include <cstddef>
#include <cstdint>

#include "textio/number.h"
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
void WriteFixed(TextBuffer& out, const FixedScaling& scaling, std::size_t width, int decimals);

// The same text, always computed with wide-integer arithmetic from the
// double's exact binary value. WriteFixed takes a faster exact path where the
// scaling fits in 128 bits; tests hold the two equal.
void WriteFixedExact(TextBuffer& out, Number value, std::size_t width, int decimals);

}  // namespace velta
