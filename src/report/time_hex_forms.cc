#include "report/time_hex_forms.h"

#include <cmath>
#include <cstdint>

#include "number/number_text.h"
#include "report/time_hex_pieces.h"

namespace velta {

namespace {

// fmod(trunc(value), modulus), exact and with the dividend's sign. Below
// 2^62 the conversion to a 64-bit integer truncates exactly and % keeps the
// dividend's sign too, without a call to fmod (a summary line takes eight
// such remainders). A quotient that overflowed (x * 100 of x above
// 1e306) came from a multiple of 2^970, so its remainder is 0.
double WholeRemainder(double value, int modulus) {
  if (std::fabs(value) < 0x1p62) {
    return static_cast<double>(static_cast<std::int64_t>(value) % modulus);
  }
  return std::isfinite(value) ? std::fmod(std::trunc(value), modulus) : 0.0;
}

}  // namespace

TwoDigitText TwoDigits(double value, int modulus) {
  double remainder = WholeRemainder(value, modulus);
  IntegerText digits = IntegerToText(static_cast<std::int32_t>(remainder));
  TwoDigitText text{};
  if (digits.length < 2) text.bytes[text.length++] = '0';
  for (char c : digits.View()) text.bytes[text.length++] = c;
  return text;
}

void FormatTime(TextBuffer& out, double seconds) {
  out.Append(TwoDigits(seconds / 3600, 100).View());
  out.Append(':');
  out.Append(TwoDigits(seconds / 60, 60).View());
  out.Append(':');
  out.Append(TwoDigits(seconds, 60).View());
  out.Append('.');
  out.Append(TwoDigits(seconds * 100, 100).View());
}

char HexDigit(double value) {
  double low = WholeRemainder(value, 16);
  if (low < 0) low += 16;
  return "0123456789ABCDEF"[static_cast<int>(low)];
}

void FormatHex4(TextBuffer& out, double value) {
  // Divisions by powers of two are exact, so no digit depends on rounding.
  out.Append(HexDigit(value / 4096));
  out.Append(HexDigit(value / 256));
  out.Append(HexDigit(value / 16));
  out.Append(HexDigit(value));
}

}  // namespace velta
