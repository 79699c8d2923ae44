/*
 * Checks how numbers become the two-digit time pieces and hex digits of a summary line. Tables fix
 * the results for chosen values, among them negative and overflowing ones, and a last test
 * compares TwoDigits and HexDigit with plain fmod versions over many magnitudes. In all of them
 * the value is first cut toward zero and then reduced to a remainder.
 */
#include "report/time_hex_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "report/time_hex_pieces.h"

namespace velta {
namespace {

std::string TimeText(double seconds) {
  TextBuffer out;
  FormatTime(out, seconds);
  return std::string(out.View());
}

std::string HexText(double value) {
  TextBuffer out;
  FormatHex4(out, value);
  return std::string(out.View());
}

TEST(TimeHexFormsTest, TwoDigitsPadsAndKeepsTheSign) {
  struct Case {
    double value;
    int modulus;
    std::string_view text;
  };
  // The remainder keeps the value's sign, and the sign counts toward the width: -65 mod 60 is -5,
  // already two characters, so no zero is added. -120 leaves zero, which shows no sign.
  const Case cases[] = {{7.9, 100, "07"},  {0, 60, "00"},      {59.99, 60, "59"}, {60, 60, "00"},
                        {125, 100, "25"},  {-5.5, 60, "-5"},   {-65, 60, "-5"},   {-120, 60, "00"},
                        {1e300, 60, "00"}, {3.4e38, 100, "88"}};
  for (const Case& c : cases) {
    EXPECT_EQ(TwoDigits(c.value, c.modulus).View(), c.text) << c.value;
  }
}

TEST(TimeHexFormsTest, FormatTimeTruncatesEachPieceFromTheWholeValue) {
  struct Case {
    double seconds;
    std::string_view text;
  };
  // For 3725.5 the whole hours are 1, the whole minutes 62 (62 mod 60 = 2), the seconds 3725 mod
  // 60 = 5 and the hundredths 372550 mod 100 = 50. Hours wrap at 100, so 360000 s reads as zero.
  // With -1.5 the seconds and hundredths each carry a sign, and "-50" makes the text longer than
  // 11 characters.
  const Case cases[] = {
      {0, "00:00:00.00"},       {6.25, "00:00:06.25"},   {75, "00:01:15.00"},
      {3725.5, "01:02:05.50"},  {59.999, "00:00:59.99"}, {3600, "01:00:00.00"},
      {1.239, "00:00:01.23"},   {360000, "00:00:00.00"}, {359999.99, "99:59:59.99"},
      {0.29, "00:00:00.28"},     // 0.29 * 100 is just below 29 in a double
      {1.7e308, "52:12:32.00"},  // x * 100 overflows the double
      {-1.5, "00:00:-1.-50"},   {-3600, "-1:00:00.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeText(c.seconds), c.text) << c.seconds;
  }
}

TEST(TimeHexFormsTest, FormatHex4KeepsTheLowFourDigits) {
  struct Case {
    double value;
    std::string_view text;
  };
  // Negative values are not two's complement. Each digit is taken from its own truncated quotient,
  // and a negative remainder gets 16 added: -1 gives F in the last place, but -1 / 16 cuts to 0,
  // so the result is 000F and not FFFF.
  const Case cases[] = {{0, "0000"},   {10, "000A"},    {10.9, "000A"},   {50, "0032"},
                        {255, "00FF"}, {65535, "FFFF"}, {65536, "0000"},  {0x12345, "2345"},
                        {-1, "000F"},  {-16, "00F0"},   {1.7e38, "0000"}, {0xABCD, "ABCD"}};
  for (const Case& c : cases) {
    EXPECT_EQ(HexText(c.value), c.text) << c.value;
  }
}

// The remainders as fmod gives them, over values of every size and sign, the
// edge of the integer path at 2^62 included.
TEST(TimeHexFormsTest, RemaindersAreThoseOfFmod) {
  auto plainTwoDigits = [](double value, int modulus) {
    // fmod of an infinity is NaN, which must not be cast to int, so a value that is not finite
    // counts as 0.
    double remainder = std::isfinite(value) ? std::fmod(std::trunc(value), modulus) : 0.0;
    std::string text = std::to_string(static_cast<int>(remainder));
    return text.size() < 2 ? "0" + text : text;
  };
  auto plainHexDigit = [](double value) {
    double low = std::fmod(std::trunc(value), 16);
    if (low < 0) low += 16;
    return "0123456789ABCDEF"[static_cast<int>(low)];
  };
  std::mt19937_64 random(62);
  std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 0x1p62, -0x1p62, 0x1p63, 1e300};
  // The doubles right beside each edge, where a wrong comparison or a rounded conversion would
  // show first.
  for (double edge : {0x1p62, 0x1p53, 4294967296.0, 100.0, 3600.0}) {
    values.push_back(std::nextafter(edge, 0.0));
    values.push_back(-std::nextafter(edge, 0.0));
    values.push_back(std::nextafter(edge, HUGE_VAL));
  }
  for (int i = 0; i < 200000; ++i) {
    // 52 random bits make a factor in [1, 2) and the exponent runs from -8 to 71, so the values
    // range from small fractions to well past 2^62.
    double value = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52,
                              static_cast<int>(random() % 80) - 8);
    values.push_back((random() & 1) ? -value : value);
  }
  for (double value : values) {
    for (int modulus : {60, 100}) {
      ASSERT_EQ(std::string(TwoDigits(value, modulus).View()), plainTwoDigits(value, modulus))
          << std::hexfloat << value << " mod " << modulus;
    }
    ASSERT_EQ(HexDigit(value), plainHexDigit(value)) << std::hexfloat << value;
  }
}

}  // namespace
}  // namespace velta
