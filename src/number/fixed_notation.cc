#include "number/fixed_notation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "number/decimal_digits.h"
#include "number/fixed_notation_paths.h"
#include "number/number_text.h"
#include "number/scaled_value.h"

namespace velta {
namespace {

// At most 11 digits are kept; at most 11 decimals are shown.
constexpr int MaxKeptDigits = 11;
constexpr int MaxDecimals = 11;

// ---------------------------------------------------------------------------
// Scaling by one product: where |E| <= 22, one rounded double product gives
// the 40-bit scaled value, with few exceptions.

constexpr int LargestFastExponent = 22;

// 10^-22 to 10^22 as doubles, 10^k at index k + 22: exact for k >= 0, the
// correctly rounded reciprocal of the exact 10^-k below. A product costs a
// quarter of the latency of a division.
constexpr auto ScalingFactors = [] {
  std::array<double, 2 * LargestFastExponent + 1> factors{};
  double power = 1;
  for (int k = 0; k <= LargestFastExponent; ++k) {
    factors[LargestFastExponent + k] = power;
    factors[LargestFastExponent - k] = 1 / power;
    power *= 10;
  }
  return factors;
}();

// The bits a double carries below the 40 that are kept.
constexpr int DroppedBits = 53 - SignificandBits;
constexpr std::uint64_t DroppedMask = (std::uint64_t{1} << DroppedBits) - 1;
constexpr std::uint64_t DroppedHalf = std::uint64_t{1} << (DroppedBits - 1);
// How near, in units of the double's last place, the product may lie to a
// midpoint of two 40-bit values before the exact scaling has to decide.
constexpr std::uint64_t MidpointMargin = 2;

// m (> 0) scaled into [1, 10) by one product, or false where that cannot be
// trusted. p = m * 10^-E is the product of m and a rounded factor, rounded
// again: within 2 units of its last place of the exact value. Rounding p to
// 40 bits rounds the exact value the same way unless p lies that near a
// midpoint between two 40-bit values; there (about one value in 1600) the
// exact scaling decides.
bool ScaleIntoRangeByProduct(double m, ScaledValue& scaled) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(m);
  int field = static_cast<int>(bits >> 52);
  // Subnormals and non-finite values lie far outside the Number's range.
  if (field == 0 || field == 0x7FF) return false;
  int e = EstimateExponent(field - 1022);  // m lies in [2^(b-1), 2^b), b = field - 1022
  if (e < -LargestFastExponent || e > LargestFastExponent) return false;

  double p = m * ScalingFactors[LargestFastExponent - e];
  std::uint64_t pBits = std::bit_cast<std::uint64_t>(p);
  std::uint64_t significand = (pBits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  if ((significand & DroppedMask) - (DroppedHalf - MidpointMargin) <= 2 * MidpointMargin) {
    return false;
  }
  Scaled rounded = DropBits(significand, DroppedBits, static_cast<int>(pBits >> 52) - 1075);
  // Whether the estimate was one too high is as good as random for report
  // values: both outcomes are computed and one is picked, without a branch
  // to mispredict.
  Scaled timesTen = TimesTen(rounded);
  bool belowOne = IsBelowOne(rounded);
  scaled.s.significand = belowOne ? timesTen.significand : rounded.significand;
  scaled.s.exponent = belowOne ? timesTen.exponent : rounded.exponent;
  scaled.decimalExponent = belowOne ? e - 1 : e;
  return true;
}

ScaledValue ScaleIntoRange(double m) {
  ScaledValue scaled;
  if (!ScaleIntoRangeByProduct(m, scaled)) scaled = ScaleIntoRangeExactly(m);
  return scaled;
}

// ---------------------------------------------------------------------------
// The digits shown and their text.

// The digits of a text in units of its last decimal: number as count digits
// (zeros in front), then zeros more zeros. The point goes before the last
// decimals of them.
struct ShownDigits {
  std::uint64_t number;
  int count;
  int zeros;
};

// Zero, or a value whose first digit lies beyond the last decimal shown: "0"
// and decimals zeros.
ShownDigits NoDigitShown(int decimals) { return ShownDigits{0, decimals + 1, 0}; }

// The longest text: a sign, 310 whole digits for the largest double, the point
// and 11 decimals.
constexpr int MaxTextLength = 1 + 310 + 1 + MaxDecimals;

// The scaled value's digits rounded at the last decimal shown; where more
// digits are shown than kept, the first 11 rounded and zeros after them.
ShownDigits RoundAtLastDecimal(const ScaledValue& scaled, int decimals) {
  int places = decimals + scaled.decimalExponent + 1;  // from the first digit to the last decimal
  if (places < 0) return NoDigitShown(decimals);
  int kept = std::min(places, MaxKeptDigits);
  // With s in [1, 10), floor(s * 10^kept) is the number formed by the first
  // kept + 1 digits; the cut at 12 digits never reaches them. Rounded at its
  // last digit it has kept digits, or kept + 1 when the rounding carried.
  std::uint64_t leading = static_cast<std::uint64_t>(
      (Uint128{scaled.s.significand} * PowersOfTen[kept]) >> -scaled.s.exponent);
  std::uint64_t number = (leading + 5) / 10;
  int count = kept + (number >= PowersOfTen[kept] ? 1 : 0);
  int zeros = places - kept;
  // At least one whole digit and every decimal: zeros in front where the
  // value has fewer places.
  return ShownDigits{number, std::max(count, decimals + 1 - zeros), zeros};
}

// Digits followed by zeros, the point before the last decimals of them: only
// for values of more than 11 digits. Never inlined, as ScaleIntoRangeExactly.
[[gnu::noinline]] void PutDigitsAndZeros(char* at, const ShownDigits& shown, int decimals) {
  char digits[MaxTextLength + 8];  // PutDigits may write 8 bytes beyond its digits
  PutDigits(digits, shown.number, shown.count);
  std::memset(digits + shown.count, '0', static_cast<std::size_t>(shown.zeros));
  int whole = shown.count + shown.zeros - decimals;
  std::memcpy(at, digits, static_cast<std::size_t>(whole));
  if (decimals > 0) {
    at[whole] = '.';
    std::memcpy(at + whole + 1, digits + whole, static_cast<std::size_t>(decimals));
  }
}

void AppendShown(TextBuffer& out, bool negative, const ShownDigits& shown, int decimals,
                 std::size_t width) {
  int places = shown.count + shown.zeros;
  std::size_t length =
      static_cast<std::size_t>(places + (decimals > 0 ? 1 : 0) + (negative ? 1 : 0));
  char* at = out.ExtendAligned(length, width);
  if (negative) *at++ = '-';
  if (shown.zeros != 0) {
    PutDigitsAndZeros(at, shown, decimals);
  } else if (decimals == 0) {
    PutDigits(at, shown.number, shown.count);
  } else {
    PutDigitsWithPoint(at, shown.number, shown.count, decimals);
  }
}

// WriteFixed with the given way of scaling a value into [1, 10).
template <ScaledValue (*Scale)(double)>
void WriteFixedScaledBy(TextBuffer& out, Number value, std::size_t width, int decimals) {
  decimals = std::clamp(decimals, 0, MaxDecimals);
  double v = value.value();
  ShownDigits shown =
      v == 0 ? NoDigitShown(decimals) : RoundAtLastDecimal(Scale(std::fabs(v)), decimals);
  AppendShown(out, v < 0, shown, decimals, width);
}

}  // namespace

void WriteFixed(TextBuffer& out, Number value, std::size_t width, int decimals) {
  // Without decimals, a whole value below 2^31 in magnitude, as every call
  // average of a group of one run, is its integer text: exact in 40 bits and
  // of at most ten digits, no rounding can change it. Whether it is whole is
  // asked of the integer conversion, which the baseline instruction set has,
  // rather than of std::trunc, which it emulates.
  double v = value.value();
  if (decimals <= 0 && std::fabs(v) < 2147483648.0) {
    auto whole = static_cast<std::int32_t>(v);
    if (static_cast<double>(whole) == v) {
      WriteInteger(out, whole, width);
      return;
    }
  }
  WriteFixedScaledBy<ScaleIntoRange>(out, value, width, decimals);
}

std::uint64_t ShownUnits(Number value, int decimals) {
  return RoundAtLastDecimal(ScaleIntoRange(value.value()), decimals).number;
}

void WriteFixedExact(TextBuffer& out, Number value, std::size_t width, int decimals) {
  WriteFixedScaledBy<ScaleIntoRangeExactly>(out, value, width, decimals);
}

}  // namespace velta
