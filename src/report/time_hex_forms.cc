#include "report/time_hex_forms.h"

#include <cmath>

#include "textio/number_text.h"

namespace velta {

TwoDigitText TwoDigits(double value, int modulus) {
  // fmod of a whole double is exact and keeps the dividend's sign. A quotient
  // that overflowed (x * 100 of x above 1e306) came from a multiple of 2^970,
  // so its remainder is 0.
  double remainder = std::isfinite(value) ? std::fmod(std::trunc(value), modulus) : 0.0;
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
  double low = std::fmod(std::trunc(value), 16);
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
