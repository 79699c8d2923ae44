// The report's number type: an IEEE double whose arithmetic keeps the range of
// the log format's numbers. A result beyond the largest magnitude, or a
// division by zero, is a range error returned to the caller, who decides what
// it ends; a non-zero result below the smallest magnitude becomes 0.
#pragma once

#include <cmath>
#include <cstdint>

namespace velta {

// (2 - 2^-39) * 2^126, about 1.7014e38.
inline constexpr double LargestMagnitude = 0x1.fffffffffep126;
// 2^-128, about 2.939e-39.
inline constexpr double SmallestMagnitude = 0x1p-128;

// What an arithmetic step met that the number range cannot hold.
enum class RangeError : std::uint8_t {
  None,
  SumTooLarge,
  ProductTooLarge,
  QuotientTooLarge,
  DivisionByZero,
  IntegerTooLarge,  // TruncateToInteger (number_text.h)
};

// A chain of steps keeps the first error it meets, as a step-by-step
// evaluation that stopped there would report it.
inline void KeepFirst(RangeError& kept, RangeError met) {
  if (kept == RangeError::None) kept = met;
}

class Number {
 public:
  constexpr Number() = default;
  constexpr explicit Number(double value) : value_(value) {}

  constexpr double value() const { return value_; }

  friend bool operator==(Number a, Number b) = default;

  // a + b, a * b, a / b; a result out of range, or a division by zero, keeps
  // its error in error and gives a value the caller must not use.
  friend Number Sum(Number a, Number b, RangeError& error) {
    return Checked(a.value_ + b.value_, RangeError::SumTooLarge, error);
  }
  friend Number Product(Number a, Number b, RangeError& error) {
    return Checked(a.value_ * b.value_, RangeError::ProductTooLarge, error);
  }
  friend Number Quotient(Number a, Number b, RangeError& error) {
    if (b.value_ == 0) [[unlikely]] {
      KeepFirst(error, RangeError::DivisionByZero);
      return Number();
    }
    return Checked(a.value_ / b.value_, RangeError::QuotientTooLarge, error);
  }

  // sum / runs for a run count other than 0: a quotient by a magnitude of at
  // least 1 cannot leave the range, so it has no error.
  friend Number PerRun(Number sum, std::int32_t runs) {
    return Flushed(sum.value_ / static_cast<double>(runs));
  }

  // sum + field, where field is one log line's seconds or call count: 0, or at
  // least 0.01 and below 2^24 in magnitude. Sum's checks cannot act on such a
  // sum, so it has none, on the path every log line takes: near the largest
  // magnitude the field is below half a unit in the sum's last place and is
  // absorbed, and a non-zero result is at least 2^-60 in magnitude (half the
  // field, or a multiple of the last place of terms of 0.005 or more).
  friend Number AddLogField(Number sum, Number field) { return Number(sum.value_ + field.value_); }

 private:
  // One test on the common path: only out-of-range magnitudes (and zero) take the branch.
  static Number Checked(double result, RangeError beyond, RangeError& error) {
    if (std::fabs(result) > LargestMagnitude) [[unlikely]]
      KeepFirst(error, beyond);
    return Flushed(result);
  }
  static Number Flushed(double result) {
    if (std::fabs(result) < SmallestMagnitude) [[unlikely]]
      return Number(0.0);
    return Number(result);
  }

  double value_ = 0.0;
};

}  // namespace velta
