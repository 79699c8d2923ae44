// ParseNumber on arbitrary text, against a plain reference reader written from
// the rules of the count field, with the decimal value converted by strtod.
//
// The text is handed over as a heap copy of exactly its bytes, so a read past
// its end is an AddressSanitizer report. Then:
// - an accepted text has position 0 and a value that is 0 or lies between the
//   smallest and the largest magnitude, never a negative zero;
// - a refused text has value 0 and a position from 1 to the length + 1;
// - value and position equal the reference's. Values within a rounding of the
//   largest or the smallest magnitude may go either way and are only checked
//   for the first two properties.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "number/number.h"
#include "number/number_text.h"

namespace {

struct Expected {
  bool accepted;
  std::size_t position;  // 1-based, for a refused text
  double value;          // for an accepted text
  bool nearALimit;       // within a rounding of the largest or smallest magnitude
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

Expected RefusedAt(std::size_t index) { return Expected{false, index + 1, 0, false}; }

// Reads the text the slow and obvious way: walk the grammar, collect the
// digits, and let strtod do the decimal conversion.
Expected ReadReference(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  std::string digits;
  const std::size_t wholeStart = i;
  while (i < n && IsDigit(text[i])) digits += text[i++];
  const bool wholeDigits = i > wholeStart;
  bool point = false;
  long fractionDigits = 0;
  if (i < n && text[i] == '.') {
    point = true;
    ++i;
    while (i < n && IsDigit(text[i])) {
      digits += text[i++];
      ++fractionDigits;
    }
  }
  if (!wholeDigits && !point) return RefusedAt(i);

  long exponent = 0;
  bool exponentTooLarge = false;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    const bool hex = i < n && text[i] == '$';
    if (hex) ++i;
    const std::size_t start = i;
    while (i < n && (hex ? IsHexDigit(text[i]) : IsDigit(text[i]))) {
      int digit = IsDigit(text[i]) ? text[i] - '0' : (text[i] | 0x20) - 'a' + 10;
      exponent = exponent * (hex ? 16 : 10) + digit;
      if (exponent > 63) exponentTooLarge = true;
      if (exponent > 1000) exponent = 1000;  // only its size against 63 matters
      ++i;
    }
    if (i == start) return RefusedAt(i);
    if (negativeExponent) exponent = -exponent;
  }
  if (i < n) return RefusedAt(i);
  if (exponentTooLarge) return RefusedAt(n);
  const long power = exponent - fractionDigits;
  if (power > 38) return RefusedAt(n);

  std::string decimal = digits.empty() ? "0" : digits;
  decimal += "e" + std::to_string(power);
  const double magnitude = std::strtod(decimal.c_str(), nullptr);
  const bool nearLargest = std::fabs(magnitude - velta::LargestMagnitude) <= 0x1p74;
  const bool nearSmallest =
      magnitude != 0 && std::fabs(magnitude - velta::SmallestMagnitude) <= 0x1p-180;
  Expected expected{true, 0, 0, nearLargest || nearSmallest};
  if (magnitude > velta::LargestMagnitude) return Expected{false, n + 1, 0, expected.nearALimit};
  if (magnitude >= velta::SmallestMagnitude) expected.value = negative ? -magnitude : magnitude;
  return expected;
}

[[noreturn]] void Fail(const char* what, std::string_view text, const velta::ParsedNumber& got,
                       const Expected& expected) {
  std::fprintf(stderr, "fuzz_parse_number: %s\n  text of %zu bytes:", what, text.size());
  for (unsigned char c : text.substr(0, 200)) std::fprintf(stderr, " %02X", c);
  std::fprintf(stderr, "\n  got value %.17g position %zu; expected %s value %.17g position %zu\n",
               got.value.value(), got.errorPosition, expected.accepted ? "accepted" : "refused",
               expected.value, expected.position);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Exactly the text's bytes on the heap: one byte more read is a report.
  std::unique_ptr<char[]> copy(new char[size]);
  if (size > 0) std::memcpy(copy.get(), data, size);
  const std::string_view text(copy.get(), size);

  const velta::ParsedNumber got = velta::ParseNumber(text);
  const Expected expected = ReadReference(text);
  const double value = got.value.value();

  if (got.errorPosition == 0) {
    const double magnitude = std::fabs(value);
    if (!(magnitude == 0 ||
          (magnitude >= velta::SmallestMagnitude && magnitude <= velta::LargestMagnitude)))
      Fail("an accepted value outside the number range", text, got, expected);
    if (value == 0 && std::signbit(value)) Fail("a negative zero", text, got, expected);
  } else {
    if (value != 0 || std::signbit(value)) Fail("a refused text with a value", text, got, expected);
    if (got.errorPosition > size + 1) Fail("a position past the text", text, got, expected);
  }

  if (expected.nearALimit) return 0;
  if (expected.accepted) {
    if (got.errorPosition != 0) Fail("refused, should be accepted", text, got, expected);
    if (std::memcmp(&value, &expected.value, sizeof value) != 0)
      Fail("not the correctly rounded value", text, got, expected);
  } else if (got.errorPosition != expected.position) {
    Fail("accepted or refused at another position", text, got, expected);
  }
  return 0;
}
