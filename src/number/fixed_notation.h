// Fixed notation of a number: the text of the report's time and average
// columns. The value is scaled by a power of ten into [1, 10), that scaled value
// is rounded to 40 significant bits (ties away from zero), its first 12 decimal
// digits are cut off, and the digits are rounded at the last decimal shown.
// So at most 11 significant digits appear, and a halfway value goes the way its
// 40-bit scaled value falls (12.25 gives "12.3", 14.25 gives "14.2").
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/number.h"
#include "number/text_buffer.h"

namespace velta {

// Appends the fixed-notation text of value with decimals places (below 0 taken
// as 0, above 11 as 11), right-aligned in width by leading blanks; a longer
// text is never cut. A value below zero is signed even when its digits round
// to zero ("-0.00"); zero never is. A value that is not finite cannot be a
// Number's and stops the program (abort).
void WriteFixed(TextBuffer& out, Number value, std::size_t width, int decimals);

// The number that WriteFixed shows of value with decimals places (0 to 11),
// in units of the last decimal: 123 for 12.25 with one decimal, 142 for 14.25.
// For a writer that makes the text itself and asks only where the rounding
// cannot be told from a value's decimal digits. value is above 0 and below
// 10^(11 - decimals), so that every digit shown is a kept one.
std::uint64_t ShownUnits(Number value, int decimals);

// ShownUnits of a value from 0 (0 itself too) whose product with 10^decimals
// (decimals 0 to 2) is below 10^10: that product rounded half up. ShownUnits
// rounds the same product of the 40-bit scaled value, which lies within 0.01
// of this one at these magnitudes; a product within 1/32 of a half asks it.
inline std::uint64_t ShownUnitsBelowTenBillion(Number value, int decimals) {
  constexpr double Scales[3] = {1, 10, 100};
  double halfUp = value.value() * Scales[decimals] + 0.5;
  auto units = static_cast<std::uint64_t>(halfUp);
  double fraction = halfUp - static_cast<double>(units);
  if (fraction < 1.0 / 32 || fraction > 31.0 / 32) [[unlikely]]
    return ShownUnits(value, decimals);
  return units;
}

}  // namespace velta
