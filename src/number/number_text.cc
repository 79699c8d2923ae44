#include "number/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "number/decimal_digits.h"

namespace velta {
namespace {

// Leading digits kept for the conversion of a decimal text; a nonzero digit
// beyond them is kept as a single trailing "1". That is exact for rounding:
// every value taken to the conversion lies in [1e-60, 1e39), and the midpoint
// between two neighbouring doubles there has at most 197 significant digits,
// so it cannot fall strictly between the kept prefix and the prefix plus one
// unit of its last digit, where the dropped digits put the true value.
constexpr int KeptDigitLimit = 256;

// Exponents are only compared against small bounds; counting stops here so
// that a long run of exponent digits cannot overflow.
constexpr int ExponentCap = 100000;

// Outside these decimal exponents of its leading digit a value is certainly
// above the largest magnitude (about 1.7e38) or far below the smallest (about
// 2.9e-39), and needs no conversion.
constexpr std::int64_t LeadingExponentTooLarge = 39;
constexpr std::int64_t LeadingExponentTooSmall = -60;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The significant digits of the whole part and the fraction as one integer.
struct DecimalDigits {
  char kept[KeptDigitLimit];
  int keptCount = 0;
  std::int64_t significantCount = 0;  // kept ones and dropped ones
  bool droppedNonzero = false;

  void Add(char c) {
    if (significantCount == 0 && c == '0') return;  // a leading zero counts for nothing
    if (keptCount < KeptDigitLimit) {
      kept[keptCount++] = c;
    } else if (c != '0') {
      droppedNonzero = true;
    }
    ++significantCount;
  }
};

ParsedNumber Refused(std::size_t index) { return ParsedNumber{Number(0.0), index + 1}; }

// The correctly rounded double of digits * 10^power (digits not all zero),
// with leading exponent already known to lie within the bounds above.
double ConvertDigits(const DecimalDigits& digits, std::int64_t power) {
  // digits, an optional sticky "1", "e", a sign and at most 3 exponent digits.
  char text[KeptDigitLimit + 1 + 1 + 1 + 3];
  int length = 0;
  for (int i = 0; i < digits.keptCount; ++i) text[length++] = digits.kept[i];
  std::int64_t exponent = power + (digits.significantCount - digits.keptCount);
  if (digits.droppedNonzero) {
    text[length++] = '1';
    --exponent;
  }
  text[length++] = 'e';
  auto [end, error] = std::to_chars(text + length, text + sizeof text, exponent);
  double value = 0;
  if (error == std::errc()) {
    auto result = std::from_chars(text, end, value);
    if (result.ec != std::errc()) value = 0;
  }
  return value;
}

}  // namespace

IntegerText IntegerToText(std::int32_t value) {
  IntegerText text{};
  // The magnitude in unsigned arithmetic, so that -2^31 needs no special case.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char reversed[10];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::uint8_t length = 0;
  if (value < 0) text.bytes[length++] = '-';
  while (count > 0) text.bytes[length++] = reversed[--count];
  text.length = length;
  return text;
}

void WriteInteger(TextBuffer& out, std::int32_t value, std::size_t width) {
  // A single digit, as the run count of nearly every line, is stored alone
  // (bench/README.md).
  if (value >= 0 && value < 10) {
    *out.ExtendAligned(1, width) = static_cast<char>('0' + value);
    return;
  }
  // A value that fits a width of up to 8 columns, as every whole call average
  // of a report line does, is one word: no digit count.
  if (value >= 0 && width >= 1 && width <= 8 &&
      static_cast<std::uint64_t>(value) < PowersOfTen[width]) {
    StoreLastDigits(out.ExtendAligned(width, width),
                    EightColumnsWord(static_cast<std::uint32_t>(value)), static_cast<int>(width));
    return;
  }
  // The magnitude in unsigned arithmetic, so that -2^31 needs no special case.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  int digits = DecimalDigitCount(magnitude);
  char* at = out.ExtendAligned(static_cast<std::size_t>(digits) + (value < 0 ? 1 : 0), width);
  if (value < 0) *at++ = '-';
  PutDigits(at, magnitude, digits);
}

ParsedNumber ParseNumber(std::string_view text) {
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size && text[i] == ' ') ++i;

  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  DecimalDigits digits;
  bool wholeDigits = false;
  for (; i < size && IsDigit(text[i]); ++i) {
    digits.Add(text[i]);
    wholeDigits = true;
  }
  bool point = false;
  std::int64_t fractionDigits = 0;
  if (i < size && text[i] == '.') {
    point = true;
    for (++i; i < size && IsDigit(text[i]); ++i) {
      digits.Add(text[i]);
      ++fractionDigits;
    }
  }
  if (!wholeDigits && !point) return Refused(i);

  std::int64_t exponent = 0;
  if (i < size && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      ++i;
    }
    int base = 10;
    if (i < size && text[i] == '$') {
      base = 16;
      ++i;
    }
    bool exponentDigits = false;
    for (; i < size; ++i) {
      int digit = base == 16 ? HexDigitValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
      if (digit < 0) break;
      exponent = std::min<std::int64_t>(exponent * base + digit, ExponentCap);
      exponentDigits = true;
    }
    if (!exponentDigits) return Refused(i);
    if (exponent > 63) return Refused(i);
    if (negativeExponent) exponent = -exponent;
  }
  if (i < size) return Refused(i);

  // Here i == size: a refusal from now on is at the length + 1.
  std::int64_t power = exponent - fractionDigits;
  if (power > 38) return Refused(i);
  if (digits.significantCount == 0) return ParsedNumber{Number(0.0), 0};

  std::int64_t leadingExponent = digits.significantCount - 1 + power;
  if (leadingExponent >= LeadingExponentTooLarge) return Refused(i);
  if (leadingExponent < LeadingExponentTooSmall) return ParsedNumber{Number(0.0), 0};

  double magnitude = ConvertDigits(digits, power);
  if (magnitude > LargestMagnitude) return Refused(i);
  if (magnitude < SmallestMagnitude) return ParsedNumber{Number(0.0), 0};
  return ParsedNumber{Number(negative ? -magnitude : magnitude), 0};
}

std::int32_t TruncateToInteger(Number value, RangeError& error) {
  double v = value.value();
  // Written so that a NaN fails the test as well.
  if (!(std::fabs(v) < 2147483648.0)) [[unlikely]] {
    KeepFirst(error, RangeError::IntegerTooLarge);
    return 0;
  }
  return static_cast<std::int32_t>(v);
}

Number WholePart(Number value) {
  double whole = std::trunc(value.value());
  // -0.5 truncates to -0; the whole part of a magnitude below 1 is plain 0.
  return Number(whole == 0 ? 0.0 : whole);
}

}  // namespace velta
