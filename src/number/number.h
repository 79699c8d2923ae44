// The report's number type: an IEEE double whose arithmetic keeps the range of
// the log format's numbers. A result beyond the largest magnitude stops the run
// (205), a division by zero stops it (200), and a non-zero result below the
// smallest magnitude becomes 0.
#pragma once

#include <cmath>

#include "run_end/run_end.h"

namespace velta {

// (2 - 2^-39) * 2^126, about 1.7014e38.
inline constexpr double LargestMagnitude = 0x1.fffffffffep126;
// 2^-128, about 2.939e-39.
inline constexpr double SmallestMagnitude = 0x1p-128;

class Number {
 public:
  constexpr Number() = default;
  constexpr explicit Number(double value) : value_(value) {}

  constexpr double value() const { return value_; }

  friend Number operator+(Number a, Number b) {
    return Checked(a.value_ + b.value_, ErrorSite::Add);
  }
  friend Number operator*(Number a, Number b) {
    return Checked(a.value_ * b.value_, ErrorSite::Multiply);
  }
  friend Number operator/(Number a, Number b) {
    if (b.value_ == 0) RunError(ErrorDivisionByZero, ErrorSite::Divide);
    return Checked(a.value_ / b.value_, ErrorSite::Divide);
  }
  friend bool operator==(Number a, Number b) = default;

  // sum + field, where field is one log line's seconds or call count: 0, or at
  // least 0.01 and below 2^24 in magnitude. operator+'s checks cannot act on
  // such a sum, so it has none, on the path every log line takes: near
  // the largest magnitude the field is below half a unit in the sum's last
  // place and is absorbed, and a non-zero result is at least 2^-60 in
  // magnitude (half the field, or a multiple of the last place of terms of
  // 0.005 or more).
  friend Number AddLogField(Number sum, Number field) { return Number(sum.value_ + field.value_); }

 private:
  // One test on the common path: only out-of-range magnitudes (and zero) take the branch.
  static Number Checked(double result, ErrorSite site) {
    double magnitude = std::fabs(result);
    if (magnitude > LargestMagnitude) [[unlikely]]
      RunError(ErrorNumberOverflow, site);
    if (magnitude < SmallestMagnitude) [[unlikely]]
      return Number(0.0);
    return Number(result);
  }

  double value_ = 0.0;
};

}  // namespace velta
