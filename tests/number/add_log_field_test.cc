// AddLogField is operator+ without the range checks, for a field of one log
// line (0, or at least 0.01 and below 2^24 in magnitude) added to any Number.
// Here it is held to operator+ over millions of sums from every binade of the
// Number's range, its two ends and cancellations included.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "number/number.h"

namespace velta {
namespace {

class Draw {
 public:
  explicit Draw(std::uint64_t seed) : random_(seed) {}

  // A Number: 0, an end of the range, or a random value of a random binade.
  Number Sum() {
    switch (random_() % 8) {
      case 0:
        return Number(0.0);
      case 1:
        return Number(Signed(LargestMagnitude));
      case 2:
        return Number(Signed(SmallestMagnitude));
      case 3:  // the largest magnitude less a few units of its last place
        return Number(Signed(LargestMagnitude - static_cast<double>(random_() % 8) * 0x1p74));
      default: {
        int binade = static_cast<int>(random_() % 255) - 128;
        return Number(Signed(std::fmin(std::ldexp(1.0 + Unit(), binade), LargestMagnitude)));
      }
    }
  }

  // A field as the decoders make them: seconds W + k/100, a call count, or any
  // value from 0.01 to 2^24.
  Number Field() {
    switch (random_() % 4) {
      case 0:
        return Number(static_cast<double>(random_() % 65536));
      case 1: {
        double whole = static_cast<double>(static_cast<int>(random_() % 8'900'000) - 600'000);
        return Number(whole + static_cast<double>(static_cast<int>(random_() % 2806) - 528) / 100);
      }
      default:
        return Number(Signed(0.01 + Unit() * (0x1p24 - 0.01)));
    }
  }

  // The negated sum plus a little, so that the two nearly cancel.
  Number NearNegation(Number sum) {
    double nudge = static_cast<double>(static_cast<int>(random_() % 5) - 2) * 0x1p-52;
    return Number(-sum.value() * (1 + nudge));
  }

  bool OneIn(int n) { return random_() % n == 0; }

 private:
  double Unit() { return static_cast<double>(random_() >> 11) * 0x1p-53; }
  double Signed(double magnitude) { return random_() % 2 ? -magnitude : magnitude; }

  std::mt19937_64 random_;
};

bool SameNumber(Number a, Number b) {
  return a == b && std::signbit(a.value()) == std::signbit(b.value());
}

TEST(AddLogFieldTest, EqualsTheCheckedSumForFieldsOfALine) {
  Draw draw(2718);
  for (int n = 0; n < 5'000'000; ++n) {
    Number field = draw.Field();
    Number sum = draw.Sum();
    if (draw.OneIn(8) && field.value() >= 0.01) sum = draw.NearNegation(field);
    RangeError error = RangeError::None;
    Number checked = Sum(sum, field, error);
    ASSERT_TRUE(SameNumber(AddLogField(sum, field), checked))
        << std::hexfloat << sum.value() << " + " << field.value();
    ASSERT_TRUE(SameNumber(AddLogField(field, sum), Sum(field, sum, error)));
    ASSERT_EQ(error, RangeError::None) << std::hexfloat << sum.value() << " + " << field.value();
  }
}

TEST(AddLogFieldTest, AFieldIsAbsorbedAtTheLargestMagnitude) {
  for (double field : {1.0, 65535.0, 8'400'000.99, 0x1p24 - 1}) {
    EXPECT_EQ(AddLogField(Number(LargestMagnitude), Number(field)).value(), LargestMagnitude);
    EXPECT_EQ(AddLogField(Number(-LargestMagnitude), Number(-field)).value(), -LargestMagnitude);
  }
}

}  // namespace
}  // namespace velta
