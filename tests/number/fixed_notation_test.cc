#include "number/fixed_notation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "support/fixed_text.h"

namespace velta {
namespace {

using velta::testing::FixedExactText;
using velta::testing::FixedText;

struct Row {
  double value;
  std::size_t width;
  int decimals;
  std::string_view text;
};

void ExpectRows(const Row* begin, const Row* end) {
  for (const Row* row = begin; row != end; ++row) {
    SCOPED_TRACE(::testing::Message()
                 << std::hexfloat << row->value << std::defaultfloat << " (" << row->value
                 << "), width " << row->width << ", decimals " << row->decimals);
    EXPECT_EQ(FixedText(row->value, row->width, row->decimals), row->text);
    EXPECT_EQ(FixedExactText(row->value, row->width, row->decimals), row->text);
  }
}

TEST(FixedNotationTest, ReferenceExamples) {
  const Row rows[] = {
      {2.5, 7, 0, "      3"},
      {-2.5, 7, 0, "     -3"},
      {0.5, 7, 0, "      1"},
      {99999.5, 7, 0, "  99999"},
      {0.125, 9, 2, "     0.13"},
      {0.0625, 9, 2, "     0.06"},
      {-0.001, 9, 2, "    -0.00"},
      {-0.006, 9, 2, "    -0.01"},
      {100, 9, 2, "   100.00"},
      {0, 9, 2, "     0.00"},
      {1.25, 10, 1, "       1.3"},
      {-1.25, 10, 1, "      -1.3"},
      {0.25, 10, 1, "       0.3"},
      {12.25, 10, 1, "      12.3"},
      {14.25, 10, 1, "      14.2"},
      {1234567.25, 10, 1, " 1234567.2"},
      {1234567890.123, 10, 1, "1234567890.1"},
      {123456789012345, 10, 1, "123456789010000.0"},
      {0, 10, 1, "       0.0"},
  };
  ExpectRows(std::begin(rows), std::end(rows));
}

// Values next to a printing boundary. Each expected text was worked out by
// hand or with exact rational arithmetic from the 40-bit rounding of the
// scaled value; several differ from rounding the double's exact decimal
// expansion (noted), which is what makes them worth pinning.
TEST(FixedNotationTest, RoundingBoundaries) {
  const double largest = LargestMagnitude;
  const Row rows[] = {
      // Neighbours of the two halfway values that go different ways.
      {std::nextafter(12.25, 0.0), 10, 1, "      12.3"},  // exact expansion: 12.2
      {std::nextafter(12.25, 20.0), 10, 1, "      12.3"},
      {std::nextafter(14.25, 0.0), 10, 1, "      14.2"},
      {std::nextafter(14.25, 20.0), 10, 1, "      14.2"},  // exact expansion: 14.3
      // Carries through every kept digit.
      {9.995, 10, 1, "      10.0"},
      {9.995, 9, 2, "     9.99"},
      {99.95, 10, 1, "      99.9"},  // exact expansion: 100.0
      {0.95, 10, 1, "       1.0"},   // exact expansion: 0.9
      {0.95, 7, 0, "      1"},
      {999.95, 10, 1, "    1000.0"},
      {9999999.95, 10, 1, " 9999999.9"},
      {9.5, 7, 0, "     10"},
      {-9.5, 7, 0, "    -10"},
      {99999.5, 9, 2, " 99999.50"},
      {99999.5, 10, 1, "   99999.5"},
      {99999999999.5, 7, 0, "100000000000"},
      {99999999999.4, 7, 0, "99999999999"},
      {0.15, 10, 1, "       0.2"},  // exact expansion: 0.1
      {0.35, 10, 1, "       0.4"},  // exact expansion: 0.3
      {0.45, 10, 1, "       0.5"},
      {0.045, 9, 2, "     0.05"},  // exact expansion: 0.04
      {1.005, 9, 2, "     1.00"},
      {2.675, 9, 2, "     2.67"},
      {0.995, 9, 2, "     0.99"},
      {0.49999999, 7, 0, "      0"},
      // The scaled value exactly halfway between two 40-bit values goes away
      // from zero, in the first rounding (41-bit values in [1, 10) and ten
      // times one) and in the rounding of s * 10 (40-bit values below 1).
      {0x1.caf3e49161p+0, 0, 10, "1.7927840095"},  // half to even: ...094
      {0x1.caf3e49161p+0 * 10, 0, 9, "17.927840095"},
      {0x1.4dc66da1e9p+2, 0, 10, "5.2152360994"},
      {0x1.1592e2fc04p-1, 0, 11, "0.54213628127"},  // half to even: ...126
      {0x1.389f65bc34p-1, 0, 11, "0.61059110568"},
      // The sign follows the value, also when no digit survives.
      {-0.0049, 9, 2, "    -0.00"},
      {-0.005, 9, 2, "    -0.01"},
      {-0.3, 7, 0, "     -0"},
      {-0.5, 7, 0, "     -1"},
      {0.0006, 9, 2, "     0.00"},
      {-0.0, 9, 2, "     0.00"},
      {-0.0, 7, 0, "      0"},
      // At most 11 significant digits; the twelfth decides.
      {12345678901.5, 7, 0, "12345678901"},    // exact expansion: 12345678902
      {123456789015.0, 7, 0, "123456789010"},  // exact expansion: 123456789015
      {0x1p66, 7, 0, "73786976295000000000"},
      {1e19, 7, 0, "10000000000000000000"},
      {1e20, 7, 0, "100000000000000000000"},
      // Decimals above 11 are taken as 11.
      {0.1, 9, 11, "0.10000000000"},
      {0.1, 9, 12, "0.10000000000"},
      {0.1, 9, 15, "0.10000000000"},
      {1.0 / 3, 0, 13, "0.33333333333"},
      {-2.0 / 3, 0, 12, "-0.66666666667"},
      // The ends of the Number's range.
      {SmallestMagnitude, 9, 2, "     0.00"},
      {-SmallestMagnitude, 9, 2, "    -0.00"},
      {-SmallestMagnitude, 10, 1, "      -0.0"},
      {SmallestMagnitude, 7, 0, "      0"},
      {5e-20, 10, 1, "       0.0"},
      {largest, 10, 1, "170141183460000000000000000000000000000.0"},
      {largest, 9, 2, "170141183460000000000000000000000000000.00"},
      {-largest, 7, 0, "-170141183460000000000000000000000000000"},
      {1e38, 7, 0, "100000000000000000000000000000000000000"},
      // The width rule: never cut; width 0 is the text alone.
      {12.5, 0, 1, "12.5"},
      {12.5, 4, 1, "12.5"},
      {12.5, 5, 1, " 12.5"},
      {-12.5, 1, 0, "-13"},
  };
  ExpectRows(std::begin(rows), std::end(rows));
}

// Outside the Number's range the exponent estimate can miss by a digit; the
// text must still show the right digits.
TEST(FixedNotationTest, DoublesBeyondTheNumberRange) {
  const std::string oneE59 = "1" + std::string(59, '0');
  const std::string twoTo200 =
      "16069380443" + std::string(50, '0');  // 2^200 = 1.606938044258990e60
  const std::string oneE300 = "1" + std::string(300, '0');
  const Row rows[] = {
      {1e59, 0, 0, oneE59},
      {0x1p200, 0, 0, twoTo200},
      {1e300, 0, 0, oneE300},
      {0x1p-130, 9, 2, "     0.00"},
      {-0x1p-130, 0, 11, "-0.00000000000"},
      {std::numeric_limits<double>::denorm_min(), 9, 2, "     0.00"},
      {-std::numeric_limits<double>::denorm_min(), 9, 2, "    -0.00"},
      // Rounds to below 1 scaled by 10^39 and to 10 scaled by 10^40.
      {9.999999999995e-40, 10, 1, "       0.0"},
      {9.999999999995e-40, 0, 11, "0.00000000000"},
  };
  ExpectRows(std::begin(rows), std::end(rows));
  EXPECT_EQ(FixedExactText(1.7976931348623157e308, 0, 0), "17976931349" + std::string(298, '0'));
}

// The fast path against the wide-integer one, over the Number's range and on
// the rounding boundaries of each report column.
TEST(FixedNotationTest, FastPathMatchesExactPath) {
  struct Format {
    std::size_t width;
    int decimals;
  };
  const Format formats[] = {{10, 1}, {9, 2}, {7, 0}};
  std::mt19937_64 random(20240611);
  long compared = 0;
  int mismatches = 0;
  auto compare = [&](double value) {
    if (!(std::fabs(value) <= LargestMagnitude)) return;
    for (const Format& format : formats) {
      std::string fast = FixedText(value, format.width, format.decimals);
      std::string exact = FixedExactText(value, format.width, format.decimals);
      ++compared;
      if (fast != exact && ++mismatches <= 10) {
        ADD_FAILURE() << std::hexfloat << value << " width " << format.width << " decimals "
                      << format.decimals << ": fast |" << fast << "| exact |" << exact << "|";
      }
    }
  };
  auto randomSignificand = [&random] {
    return 1.0 + static_cast<double>(random() >> 12) * 0x1p-52;
  };
  auto randomLeading = [&random] {  // uniform in [1, 10)
    return 1.0 + 9.0 * static_cast<double>(random() >> 11) * 0x1p-53;
  };

  // Random sign and exponent across the range, half of them where the fast
  // path applies (|E| <= 22 is about 2^-73 to 2^76).
  for (int i = 0; i < 600000; ++i) {
    int exponent = (i % 2 == 0) ? static_cast<int>(random() % 256) - 128
                                : static_cast<int>(random() % 150) - 73;
    double value = std::ldexp(randomSignificand(), exponent);
    compare((random() & 1) ? -value : value);
  }

  // Halfway between two shown values: k + 0.5 units of the last decimal, and
  // the neighbouring doubles.
  for (int i = 0; i < 150000; ++i) {
    const Format& format = formats[i % 3];
    int digitCount = 1 + static_cast<int>(random() % 12);
    double k = std::floor(randomLeading() * std::pow(10.0, digitCount - 1));
    double value = (k + 0.5) / std::pow(10.0, format.decimals);
    compare(value);
    compare(std::nextafter(value, 0.0));
    compare(std::nextafter(value, HUGE_VAL));
  }
  // The same at the eleventh significant digit, where large values are cut.
  for (int i = 0; i < 100000; ++i) {
    double k = std::floor(randomLeading() * 1e10);
    int scale = static_cast<int>(random() % 27) - 10;
    double value = (k + 0.5) * std::pow(10.0, scale);
    compare(-value);
    compare(std::nextafter(value, 0.0));
    compare(std::nextafter(value, HUGE_VAL));
  }
  // Values whose scaled value is a midpoint between two 40-bit numbers, M in
  // [1, 10), and the doubles nearest M * 10^E: a scaling rounded once to a
  // double can land on M from either side.
  for (int i = 0; i < 100000; ++i) {
    int binade = 0;
    double fraction = std::frexp(randomLeading(), &binade);  // in [1/2, 1)
    double midpoint = std::ldexp(std::floor(std::ldexp(fraction, 40)) + 0.5, binade - 40);
    int scale = static_cast<int>(random() % 47) - 23;
    double value = midpoint * std::pow(10.0, scale);
    compare(value);
    compare(std::nextafter(value, 0.0));
    compare(std::nextafter(value, HUGE_VAL));
  }
  EXPECT_EQ(mismatches, 0) << "of " << compared << " texts compared";
  EXPECT_GT(compared, 3900000);
}

// Away from a tie the text must be the correctly rounded decimal, which the C
// library prints. With at most 8 significant digits shown, the 40-bit scaled
// value and the 12-digit cut move the dropped part by less than 1/1000 of the
// last shown unit; values within 1/100 of a half are left out.
TEST(FixedNotationTest, AgreesWithCorrectRoundingAwayFromTies) {
  std::mt19937_64 random(7);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    int decimals = static_cast<int>(random() % 4);
    // 10^-7 up to 10^(7 - decimals): the shown digits, E + decimals + 1, stay within 8.
    double logValue = -7.0 + static_cast<double>(random() % 1000000) / 1e6 * (14.0 - decimals);
    double value = std::pow(10.0, logValue) * (1.0 + static_cast<double>(random() % 1000) / 1e6);
    if (random() & 1) value = -value;

    char wide[64];
    std::snprintf(wide, sizeof wide, "%.*f", decimals + 6, value);
    std::string_view digits(wide);
    long tail = std::stol(std::string(digits.substr(digits.size() - 6)));
    if (std::labs(tail - 500000) < 10000) continue;

    char expected[64];
    std::snprintf(expected, sizeof expected, "%9.*f", decimals, value);
    ASSERT_EQ(FixedText(value, 9, decimals), expected) << std::hexfloat << value;
    ASSERT_EQ(FixedExactText(value, 9, decimals), expected) << std::hexfloat << value;
    ++checked;
  }
  EXPECT_GT(checked, 150000);
}

// ShownUnits is the text's digits as one number, for every value whose text
// has no digit beyond the kept ones: the halfway values that go either way,
// and random values of every length of text and number of decimals.
TEST(FixedNotationTest, ShownUnitsAreTheDigitsOfTheText) {
  struct Row {
    double value;
    int decimals;
    std::uint64_t units;
  };
  const Row rows[] = {
      {12.25, 1, 123},
      {14.25, 1, 142},
      {0.05, 1, 1},
      {0.95, 1, 10},
      {9.95, 1, 99},
      {362439.99, 1, 3624400},
      {2.5, 0, 3},
      {0.0625, 2, 6},
      {99999999999.4, 0, 99999999999},
      {0.1, 11, 10000000000},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ShownUnits(Number(row.value), row.decimals), row.units)
        << row.value << " with " << row.decimals << " decimals";
  }
  std::mt19937_64 random(1225);
  int compared = 0;
  for (int i = 0; i < 200000; ++i) {
    int decimals = static_cast<int>(random() % 12);
    // 10^-13 up to the bound 10^(11 - decimals).
    double value =
        std::pow(10.0, -13.0 + static_cast<double>(random() % 1000000) / 1e6 * (24.0 - decimals));
    if (!(value < std::pow(10.0, 11 - decimals))) continue;
    std::string text = FixedExactText(value, 0, decimals);
    std::erase(text, '.');
    ASSERT_EQ(ShownUnits(Number(value), decimals), std::stoull(text))
        << std::hexfloat << value << " with " << decimals << " decimals";
    ++compared;
  }
  EXPECT_GT(compared, 190000);
}

// A broken invariant ends in std::abort, which writes no line to match: the
// abnormal end is what is held.
TEST(FixedNotationDeathTest, NonFiniteValueIsABrokenInvariant) {
  for (double value : {HUGE_VAL, -HUGE_VAL, std::numeric_limits<double>::quiet_NaN()}) {
    TextBuffer out;
    EXPECT_DEATH(WriteFixed(out, Number(value), 7, 0), "") << value;
    EXPECT_DEATH(WriteFixedExact(out, Number(value), 7, 0), "") << value;
  }
}

}  // namespace
}  // namespace velta
