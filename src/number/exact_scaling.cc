// The exact scaling of a value into [1, 10), with wide integers: the plain
// path of fixed notation, and its fallback where one product of doubles
// cannot be trusted.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "number/scaled_value.h"

namespace velta {
namespace {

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

}  // namespace

// Never inlined: the report line, flattened, would otherwise carry a copy of
// this rare path at each of its numbers. FormatGroupLine's code in a release
// build with g++ 12 (nm -S -C build/velta | grep FormatGroupLine): 186 KB
// inlined, 62 KB without.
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

}  // namespace velta
