// The scaling of a value into [1, 10) that fixed notation starts from, shared
// by the scaling with one product of doubles (fixed_notation.cc) and the exact
// one in wide-integer arithmetic (exact_scaling.cc). Internal to src/number.
#pragma once

#include <cstdint>

namespace velta {

__extension__ typedef unsigned __int128 Uint128;

constexpr int SignificandBits = 40;
constexpr std::uint64_t SignificandTop = std::uint64_t{1} << (SignificandBits - 1);  // 2^39
constexpr std::uint64_t SignificandLimit = std::uint64_t{1} << SignificandBits;      // 2^40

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
inline Scaled Carried(std::uint64_t rounded, int exponent) {
  if (rounded == SignificandLimit) return Scaled{SignificandTop, exponent + 1};
  return Scaled{rounded, exponent};
}

// value * 2^exponent, value of 40 + drop bits, rounded to 40 bits by dropping
// the low drop bits, ties away from zero.
inline Scaled DropBits(std::uint64_t value, int drop, int exponent) {
  return Carried((value + (std::uint64_t{1} << (drop - 1))) >> drop, exponent + drop);
}

// s * 10 rounded to 40 bits: the product has 43 or 44 bits.
inline Scaled TimesTen(const Scaled& s) {
  std::uint64_t product = s.significand * 10;
  return DropBits(product, (product >> 43) != 0 ? 4 : 3, s.exponent);
}

inline bool IsBelowOne(const Scaled& s) { return s.exponent + (SignificandBits - 1) < 0; }
// s lies in [2^(exponent+39), 2^(exponent+40)): only exponent -36 needs a look.
inline bool IsTenOrMore(const Scaled& s) {
  return s.exponent > -36 || (s.exponent == -36 && s.significand >= (std::uint64_t{10} << 36));
}

// The decimal exponent of a value in [2^(b-1), 2^b), at most one too high.
inline int EstimateExponent(int binaryExponent) {
  // floor((77 b + 5) / 256): >> on a negative int rounds toward minus infinity.
  int estimate = (77 * binaryExponent + 5) >> 8;
  return estimate == -39 ? -38 : estimate;
}

// m (> 0) scaled into [1, 10) from its exact binary value: the scaled value
// rounded to 40 bits, ties away from zero, and its decimal exponent. A value
// that is not finite cannot come from a Number's arithmetic: the program stops
// (abort).
ScaledValue ScaleIntoRangeExactly(double m);

}  // namespace velta
