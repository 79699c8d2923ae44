#include "number/fixed_notation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "number/decimal_digits.h"

namespace velta {
namespace {

using detail::Uint128;

constexpr int SignificandBits = 40;
constexpr std::uint64_t SignificandTop = std::uint64_t{1} << (SignificandBits - 1);  // 2^39
constexpr std::uint64_t SignificandLimit = std::uint64_t{1} << SignificandBits;      // 2^40
constexpr int DigitCount = 12;
using detail::MaxDecimals;
using detail::MaxKeptDigits;

// The scaled value: significand * 2^exponent, significand in [2^39, 2^40).
struct Scaled {
  std::uint64_t significand;
  int exponent;
};

// The digits that survive the rounding at the last decimal place, and the
// decimal exponent of the first of them.
struct KeptDigits {
  char digits[DigitCount];
  int count;
  int exponent;
};

// The longest text: a sign, 310 whole digits for the largest double, the point
// and 11 decimals.
constexpr std::size_t MaxTextLength = 1 + 310 + 1 + MaxDecimals;

int ClampDecimals(int decimals) { return std::clamp(decimals, 0, MaxDecimals); }

int EstimateExponent(int binaryExponent) {
  // floor((77 b + 5) / 256): >> on a negative int rounds toward minus infinity.
  int estimate = (77 * binaryExponent + 5) >> 8;
  return estimate == -39 ? -38 : estimate;
}

int BitLength(Uint128 value) {
  std::uint64_t high = static_cast<std::uint64_t>(value >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

// Rounds value * 2^exponent (value > 0) to 40 significant bits, ties away from
// zero. value may also be floor(x) of an exact x of at least 41 bits: one half
// of the dropped part is a whole number of units, so whether the dropped part
// reaches it does not depend on the fraction of x that floor took away.
Scaled RoundToSignificand(Uint128 value, int exponent) {
  int drop = BitLength(value) - SignificandBits;
  if (drop <= 0) {
    return Scaled{static_cast<std::uint64_t>(value) << -drop, exponent + drop};
  }
  std::uint64_t rounded = static_cast<std::uint64_t>(value >> drop) +
                          static_cast<std::uint64_t>((value >> (drop - 1)) & 1);
  exponent += drop;
  if (rounded == SignificandLimit) {
    rounded = SignificandTop;
    ++exponent;
  }
  return Scaled{rounded, exponent};
}

bool IsBelowOne(const Scaled& s) { return s.exponent + (SignificandBits - 1) < 0; }
// s lies in [2^(exponent+39), 2^(exponent+40)): only exponent -36 needs a look.
bool IsTenOrMore(const Scaled& s) {
  return s.exponent > -36 || (s.exponent == -36 && s.significand >= (std::uint64_t{10} << 36));
}

Scaled TimesTen(const Scaled& s) {
  return RoundToSignificand(Uint128{s.significand} * 10, s.exponent);
}

// Writes the text of the kept digits by the width rule.
void AppendText(TextBuffer& out, bool negative, const KeptDigits& kept, int decimals,
                std::size_t width) {
  char text[MaxTextLength];
  std::size_t length = 0;
  if (negative) text[length++] = '-';
  int next = 0;  // the next kept digit to place
  if (kept.exponent < 0) {
    text[length++] = '0';
  } else {
    for (int place = 0; place <= kept.exponent; ++place) {
      text[length++] = next < kept.count ? kept.digits[next++] : '0';
    }
  }
  if (decimals > 0) {
    text[length++] = '.';
    int leadingZeros = std::min(std::max(-kept.exponent - 1, 0), decimals);
    for (int place = 0; place < decimals; ++place) {
      bool digitPlace = place >= leadingZeros && next < kept.count;
      text[length++] = digitPlace ? kept.digits[next++] : '0';
    }
  }
  out.AppendAligned(std::string_view(text, length), width);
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

  int exponent = g + twos - (SignificandBits - 1);
  if (rounded == SignificandLimit) {
    rounded = SignificandTop;
    ++exponent;
  }
  return Scaled{rounded, exponent};
}

// The digit string of m (finite, > 0): the first 12 digits of the scaled value,
// cut off, and the decimal exponent of the first.
void ExactDigits(double m, char digits[DigitCount], int& decimalExponent) {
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
  decimalExponent = e;

  int fractionBits = -s.exponent;  // 36 to 39
  std::uint64_t mask = (std::uint64_t{1} << fractionBits) - 1;
  std::uint64_t whole = s.significand >> fractionBits;
  std::uint64_t rest = s.significand & mask;
  for (int i = 0; i < DigitCount; ++i) {
    digits[i] = static_cast<char>('0' + whole);
    rest *= 10;
    whole = rest >> fractionBits;
    rest &= mask;
  }
}

void CheckFinite(double value) {
  // A Number is finite: its arithmetic stops the run before an infinity.
  if (!std::isfinite(value)) std::abort();
}

// ---------------------------------------------------------------------------
// The fast path: where |E| <= 22, one rounded double product gives the 40-bit
// scaled value, with few exceptions.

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
// midpoint of two 40-bit values before the exact path has to decide.
constexpr std::uint64_t MidpointMargin = 2;

// Rounds a 53-bit significand times 2^exponent to 40 bits, ties away from zero.
Scaled RoundDoubleSignificand(std::uint64_t significand, int exponent) {
  std::uint64_t rounded = (significand + DroppedHalf) >> DroppedBits;
  exponent += DroppedBits;
  if (rounded == SignificandLimit) {
    rounded = SignificandTop;
    ++exponent;
  }
  return Scaled{rounded, exponent};
}

// TimesTen in 64 bits: the product of a 40-bit significand and 10 has 43 or
// 44 bits.
Scaled TimesTenFast(const Scaled& s) {
  std::uint64_t product = s.significand * 10;
  int drop = (product >> 43) != 0 ? 4 : 3;
  std::uint64_t rounded = (product + (std::uint64_t{1} << (drop - 1))) >> drop;
  int exponent = s.exponent + drop;
  if (rounded == SignificandLimit) {
    rounded = SignificandTop;
    ++exponent;
  }
  return Scaled{rounded, exponent};
}

// The scaled value s and E of m (> 0), or false where the fast scaling does
// not apply. p = m * 10^-E is the product of m and a rounded factor, rounded
// again: within 2 units of its last place of the exact value. Rounding p to
// 40 bits rounds the exact value the same way unless p lies that near a
// midpoint between two 40-bit values; there (about one value in 1600) the
// wide-integer path decides.
bool ScaleFast(double m, Scaled& s, int& decimalExponent) {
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
  Scaled rounded = RoundDoubleSignificand(significand, static_cast<int>(pBits >> 52) - 1075);
  // Whether the estimate was one too high is as good as random for report
  // values: both outcomes are computed and one is picked, without a branch
  // to mispredict (a tenth of the time of a line on a log of single runs).
  Scaled timesTen = TimesTenFast(rounded);
  bool belowOne = IsBelowOne(rounded);
  s.significand = belowOne ? timesTen.significand : rounded.significand;
  s.exponent = belowOne ? timesTen.exponent : rounded.exponent;
  decimalExponent = belowOne ? e - 1 : e;
  return true;
}

// The kept digits of s * 10^e where more whole digits are shown than kept:
// the first 11 digits, rounded at the last, and zeros after them.
KeptDigits CutLongDigits(const Scaled& s, int e) {
  KeptDigits kept{};
  kept.exponent = e;
  std::uint64_t leading = static_cast<std::uint64_t>(
      (Uint128{s.significand} * PowersOfTen[MaxKeptDigits]) >> -s.exponent);
  std::uint64_t number = (leading + 5) / 10;
  int n = MaxKeptDigits;
  if (number == PowersOfTen[n]) {
    number = 1;
    n = 1;
    ++kept.exponent;
  }
  kept.count = n;
  for (int i = n; i > 0; --i) {
    kept.digits[i - 1] = static_cast<char>('0' + number % 10);
    number /= 10;
  }
  return kept;
}

}  // namespace

void WriteFixedExact(TextBuffer& out, Number value, std::size_t width, int decimals) {
  double v = value.value();
  CheckFinite(v);
  decimals = ClampDecimals(decimals);

  char digits[DigitCount];
  int e = 0;
  if (v == 0) {
    std::fill(digits, digits + DigitCount, '0');
  } else {
    ExactDigits(std::fabs(v), digits, e);
  }

  KeptDigits kept{};
  kept.exponent = e;
  int n = decimals + e + 1;
  if (n >= 0) {
    n = std::min(n, MaxKeptDigits);
    std::copy(digits, digits + n, kept.digits);
    kept.count = n;
    if (digits[n] >= '5') {
      int i = n - 1;
      while (i >= 0 && kept.digits[i] == '9') kept.digits[i--] = '0';
      if (i >= 0) {
        ++kept.digits[i];
      } else {
        kept.digits[0] = '1';
        kept.count = 1;
        ++kept.exponent;
      }
    }
  }
  AppendText(out, v < 0, kept, decimals, width);
}

FixedScaling ScaleForFixed(Number value) {
  FixedScaling scaling;
  scaling.value = value;
  double v = value.value();
  Scaled s;
  if (v != 0 && ScaleFast(std::fabs(v), s, scaling.decimalExponent)) {
    scaling.fast = true;
    scaling.significand = s.significand;
    scaling.exponent = s.exponent;
  }
  return scaling;
}

void detail::WriteFixedOtherwise(TextBuffer& out, const FixedScaling& scaling, std::size_t width,
                                 int decimals) {
  if (!scaling.fast) {
    WriteFixedExact(out, scaling.value, width, decimals);
    return;
  }
  Scaled s{scaling.significand, scaling.exponent};
  AppendText(out, scaling.value.value() < 0, CutLongDigits(s, scaling.decimalExponent), decimals,
             width);
}

void WriteFixed(TextBuffer& out, Number value, std::size_t width, int decimals) {
  WriteFixed(out, ScaleForFixed(value), width, decimals);
}

}  // namespace velta
