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

namespace velta {
namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr int SignificandBits = 40;
constexpr std::uint64_t SignificandTop = std::uint64_t{1} << (SignificandBits - 1);  // 2^39
constexpr std::uint64_t SignificandLimit = std::uint64_t{1} << SignificandBits;      // 2^40
// At most 11 digits are kept; at most 11 decimals are shown.
constexpr int MaxKeptDigits = 11;
constexpr int MaxDecimals = 11;

// A 40-bit binary value: significand * 2^exponent, significand in [2^39, 2^40).
struct Scaled {
  std::uint64_t significand;
  int exponent;
};

// A value m > 0 scaled into [1, 10): m is about 10^decimalExponent times s.
struct ScaledValue {
  Scaled s;
  int decimalExponent;
};

// A rounded significand of [2^39, 2^40] and its exponent: a rounding that
// carried into 2^40 is 2^39 one binade up.
Scaled Carried(std::uint64_t rounded, int exponent) {
  if (rounded == SignificandLimit) return Scaled{SignificandTop, exponent + 1};
  return Scaled{rounded, exponent};
}

// value * 2^exponent, value of 40 + drop bits, rounded to 40 bits by dropping
// the low drop bits, ties away from zero.
Scaled DropBits(std::uint64_t value, int drop, int exponent) {
  return Carried((value + (std::uint64_t{1} << (drop - 1))) >> drop, exponent + drop);
}

// s * 10 rounded to 40 bits: the product has 43 or 44 bits.
Scaled TimesTen(const Scaled& s) {
  std::uint64_t product = s.significand * 10;
  return DropBits(product, (product >> 43) != 0 ? 4 : 3, s.exponent);
}

bool IsBelowOne(const Scaled& s) { return s.exponent + (SignificandBits - 1) < 0; }
// s lies in [2^(exponent+39), 2^(exponent+40)): only exponent -36 needs a look.
bool IsTenOrMore(const Scaled& s) {
  return s.exponent > -36 || (s.exponent == -36 && s.significand >= (std::uint64_t{10} << 36));
}

// The decimal exponent of a value in [2^(b-1), 2^b), at most one too high.
int EstimateExponent(int binaryExponent) {
  // floor((77 b + 5) / 256): >> on a negative int rounds toward minus infinity.
  int estimate = (77 * binaryExponent + 5) >> 8;
  return estimate == -39 ? -38 : estimate;
}

// ---------------------------------------------------------------------------
// Exact scaling with wide integers.

// An unsigned integer of up to Capacity 64-bit limbs, least significant first.
// The largest operand stays near 820 bits: the smallest subnormal times 10^324,
// times a 41-bit quotient. Overrunning would be a broken bound: stop.
class WideInteger {
 public:
  static constexpr int Capacity = 18;

  explicit WideInteger(std::uint64_t value) {
    limbs_[0] = value;
    size_ = value != 0 ? 1 : 0;
  }

  int BitLength() const {
    if (size_ == 0) return 0;
    return 64 * (size_ - 1) + 64 - std::countl_zero(limbs_[size_ - 1]);
  }

  void Multiply(std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      Uint128 product = Uint128{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint64_t>(product);
      carry = static_cast<std::uint64_t>(product >> 64);
    }
    if (carry != 0) Push(carry);
  }

  void ShiftLeft(int bits) {
    if (size_ == 0 || bits == 0) return;
    int limbShift = bits / 64;
    int bitShift = bits % 64;
    int newSize = size_ + limbShift + 1;
    if (newSize > Capacity) std::abort();
    limbs_[newSize - 1] = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      std::uint64_t limb = limbs_[i];
      if (bitShift != 0) limbs_[i + limbShift + 1] |= limb >> (64 - bitShift);
      limbs_[i + limbShift] = limb << bitShift;
    }
    for (int i = 0; i < limbShift; ++i) limbs_[i] = 0;
    size_ = newSize;
    Trim();
  }

  void Add(const WideInteger& other) {
    int longest = std::max(size_, other.size_);
    std::uint64_t carry = 0;
    for (int i = 0; i < longest; ++i) {
      std::uint64_t a = i < size_ ? limbs_[i] : 0;
      std::uint64_t b = i < other.size_ ? other.limbs_[i] : 0;
      Uint128 sum = Uint128{a} + b + carry;
      limbs_[i] = static_cast<std::uint64_t>(sum);
      carry = static_cast<std::uint64_t>(sum >> 64);
    }
    size_ = longest;
    if (carry != 0) Push(carry);
  }

  friend int Compare(const WideInteger& a, const WideInteger& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

  // The value as a double times 2^exponent, from its leading 64 bits.
  double Leading(int& exponent) const {
    int excess = std::max(BitLength() - 64, 0);
    WideInteger top = *this;
    top.ShiftRight(excess);
    exponent = excess;
    return static_cast<double>(top.size_ == 0 ? 0 : top.limbs_[0]);
  }

 private:
  void Push(std::uint64_t limb) {
    if (size_ == Capacity) std::abort();
    limbs_[size_++] = limb;
  }
  void Trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }
  void ShiftRight(int bits) {
    int limbShift = bits / 64;
    int bitShift = bits % 64;
    if (limbShift >= size_) {
      size_ = 0;
      return;
    }
    int newSize = size_ - limbShift;
    for (int i = 0; i < newSize; ++i) {
      std::uint64_t low = limbs_[i + limbShift] >> bitShift;
      std::uint64_t high = (bitShift != 0 && i + limbShift + 1 < size_)
                               ? limbs_[i + limbShift + 1] << (64 - bitShift)
                               : 0;
      limbs_[i] = low | high;
    }
    size_ = newSize;
    Trim();
  }

  std::uint64_t limbs_[Capacity] = {};
  int size_ = 0;
};

// 5^27 is the largest power of five in 64 bits.
void MultiplyByPowerOfFive(WideInteger& value, int exponent) {
  constexpr int ChunkExponent = 27;
  constexpr std::uint64_t Chunk = 7450580596923828125ull;
  for (; exponent >= ChunkExponent; exponent -= ChunkExponent) value.Multiply(Chunk);
  std::uint64_t rest = 1;
  for (int i = 0; i < exponent; ++i) rest *= 5;
  value.Multiply(rest);
}

// m * 10^-decimalExponent rounded to 40 significant bits, ties away from zero,
// from the exact binary value of m (finite, > 0).
Scaled ScaleExactly(double m, int decimalExponent) {
  int binaryExponent = 0;
  double fraction = std::frexp(m, &binaryExponent);
  // m = significand * 2^q exactly, significand a 53-bit integer.
  std::uint64_t significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int q = binaryExponent - 53;

  // 10^-E = 5^-E * 2^-E, so m * 10^-E = (numerator / denominator) * 2^(q - E)
  // with only powers of five in the quotient.
  WideInteger numerator(significand);
  WideInteger denominator(1);
  if (decimalExponent <= 0) {
    MultiplyByPowerOfFive(numerator, -decimalExponent);
  } else {
    MultiplyByPowerOfFive(denominator, decimalExponent);
  }
  int twos = q - decimalExponent;

  // g = floor(log2(numerator / denominator)).
  int g = numerator.BitLength() - denominator.BitLength();
  {
    WideInteger a = numerator;
    WideInteger b = denominator;
    if (g >= 0) {
      b.ShiftLeft(g);
    } else {
      a.ShiftLeft(-g);
    }
    if (Compare(a, b) < 0) --g;
  }

  // r = floor(numerator * 2^(39-g) / denominator + 1/2), which lies in [2^39, 2^40]:
  // r = floor(top / bottom) with top = 2 * n' + d', bottom = 2 * d'.
  WideInteger top = numerator;
  WideInteger bottom = denominator;
  if (g <= SignificandBits - 1) {
    top.ShiftLeft(SignificandBits - 1 - g);
  } else {
    bottom.ShiftLeft(g - (SignificandBits - 1));
  }
  top.ShiftLeft(1);
  top.Add(bottom);
  bottom.ShiftLeft(1);

  // A double quotient of the leading bits lands within one of r; the
  // comparisons below settle it exactly.
  int topExponent = 0;
  int bottomExponent = 0;
  double estimate = top.Leading(topExponent) / bottom.Leading(bottomExponent);
  std::uint64_t rounded =
      static_cast<std::uint64_t>(std::ldexp(estimate, topExponent - bottomExponent));
  auto timesBottom = [&bottom](std::uint64_t factor) {
    WideInteger product = bottom;
    product.Multiply(factor);
    return product;
  };
  while (Compare(timesBottom(rounded), top) > 0) --rounded;
  while (Compare(timesBottom(rounded + 1), top) <= 0) ++rounded;
  return Carried(rounded, g + twos - (SignificandBits - 1));
}

// m (> 0) scaled into [1, 10) from its exact binary value. A value that is not
// finite cannot come from a Number's arithmetic: stop.
// Never inlined: the report line, flattened, would otherwise carry a copy of
// this rare path at each of its numbers (120 KB of code instead of 27 KB).
[[gnu::noinline]] ScaledValue ScaleIntoRangeExactly(double m) {
  if (!std::isfinite(m)) std::abort();
  int binaryExponent = 0;
  std::frexp(m, &binaryExponent);
  int e = EstimateExponent(binaryExponent);
  Scaled s = ScaleExactly(m, e);
  if (IsBelowOne(s)) {
    s = TimesTen(s);
    --e;
  }
  // Throughout the Number's range the estimate is good enough for the step
  // above (2^-129 <= m < 2^195). Beyond it the estimate can miss by a digit;
  // there the exponent is corrected and s scaled once more from m.
  // When the two neighbouring exponents disagree (below 1 at one, 10 after
  // rounding at the other), m rounds to a power of ten: s is 1 at the upper.
  int lastStep = 0;
  while (IsBelowOne(s) || IsTenOrMore(s)) {
    int step = IsBelowOne(s) ? -1 : 1;
    if (step == -lastStep) {
      if (step > 0) ++e;
      s = Scaled{SignificandTop, -(SignificandBits - 1)};
      break;
    }
    lastStep = step;
    e += step;
    s = ScaleExactly(m, e);
  }
  return ScaledValue{s, e};
}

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

// The last value scaled, and its scaling: a group of one run shows its time
// twice, as the sum and as the average, and scales it once. On a log of new
// commands (velta_loggen --bytes 20M --singles, velta -v under callgrind)
// that saves 4 % of the instructions.
struct LastScaling {
  double m = 0;  // never asked for: m > 0
  ScaledValue scaled{};
};
thread_local LastScaling last;

ScaledValue ScaleIntoRange(double m) {
  if (m == last.m) return last.scaled;
  ScaledValue scaled;
  if (!ScaleIntoRangeByProduct(m, scaled)) scaled = ScaleIntoRangeExactly(m);
  last = LastScaling{m, scaled};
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

// The longest text: a sign, 310 whole digits for the largest double, the point
// and 11 decimals.
constexpr int MaxTextLength = 1 + 310 + 1 + MaxDecimals;

// The scaled value's digits rounded at the last decimal shown; where more
// digits are shown than kept, the first 11 rounded and zeros after them.
ShownDigits RoundAtLastDecimal(const ScaledValue& scaled, int decimals) {
  int places = decimals + scaled.decimalExponent + 1;  // from the first digit to the last decimal
  if (places < 0) return ShownDigits{0, decimals + 1, 0};
  int kept = std::min(places, MaxKeptDigits);
  // With s in [1, 10), floor(s * 10^kept) is the number formed by the first
  // kept + 1 digits; the cut at 12 digits never reaches them. Rounded at its
  // last digit it has kept digits, or kept + 1 when the rounding carried.
  std::uint64_t leading = static_cast<std::uint64_t>(
      (Uint128{scaled.s.significand} * PowersOfTen[kept]) >> -scaled.s.exponent);
  std::uint64_t number = (leading + 5) / 10;
  int count = kept + (number >= PowersOfTen[kept] ? 1 : 0);
  int zeros = places - kept;
  // A value below one unit of the first whole place still shows "0".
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
      v == 0 ? ShownDigits{0, decimals + 1, 0} : RoundAtLastDecimal(Scale(std::fabs(v)), decimals);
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

void WriteFixedExact(TextBuffer& out, Number value, std::size_t width, int decimals) {
  WriteFixedScaledBy<ScaleIntoRangeExactly>(out, value, width, decimals);
}

}  // namespace velta
