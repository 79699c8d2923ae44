#include "report/time_hex_forms.h"

#include <gtest/gtest.h>

#include <string>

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
  const Case cases[] = {{0, "0000"},   {10, "000A"},    {10.9, "000A"},   {50, "0032"},
                        {255, "00FF"}, {65535, "FFFF"}, {65536, "0000"},  {0x12345, "2345"},
                        {-1, "000F"},  {-16, "00F0"},   {1.7e38, "0000"}, {0xABCD, "ABCD"}};
  for (const Case& c : cases) {
    EXPECT_EQ(HexText(c.value), c.text) << c.value;
  }
}

}  // namespace
}  // namespace velta
