#include "number/number_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "run_end/run_end.h"
#include "support/error_line.h"

namespace velta {
namespace {

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (std::string_view part : parts) joined.append(part);
  return joined;
}

struct ParseRow {
  std::string_view text;
  double value;
  std::size_t errorPosition;
};

void ExpectParsed(const ParseRow& row) {
  ParsedNumber result = ParseNumber(row.text);
  double value = result.value.value();
  EXPECT_EQ(result.errorPosition, row.errorPosition);
  EXPECT_EQ(value, row.value) << std::hexfloat << value << " expected " << row.value;
  // A zero, refused or read, is never signed.
  if (row.value == 0) {
    EXPECT_FALSE(std::signbit(value));
  }
}

TEST(ParseNumberTest, AcceptsAndRefusesAtTheFirstByteNotTaken) {
  const ParseRow rows[] = {
      {"12", 12, 0},
      {"  12", 12, 0},
      {"12  ", 0, 3},
      {"", 0, 1},
      {"   ", 0, 4},
      {"-5", -5, 0},
      {"+3", 3, 0},
      {"1.5", 1.5, 0},
      {".5", 0.5, 0},
      {"5.", 5, 0},
      {".", 0, 0},
      {"-.", 0, 0},
      {"-", 0, 2},
      {"1e2", 100, 0},
      {"1E$A", 10000000000.0, 0},
      {"1,5", 0, 2},
      {"12a", 0, 3},
      {" 1 2", 0, 3},
      {"\t12", 0, 1},
      {"1e", 0, 3},
      {"1e+", 0, 4},
      {"1e64", 0, 5},
      {"00012", 12, 0},
      {"0E50", 0, 5},
      {"0E38", 0, 0},
      {"1E38", 1e38, 0},
      {"2E38", 0, 5},
      // Exponents: decimal or "$" and hex digits in either case, signed, within 63.
      {"1E-2", 0.01, 0},
      {"1e+2", 100, 0},
      {"1e$a", 1e10, 0},
      {"1e-$A", 1e-10, 0},
      {"1E$1e", 1e30, 0},
      {"-2.5e$1", -25, 0},
      {"1e63", 0, 5},
      {"0E39", 0, 5},     // a power above 38 refuses even a zero
      {"0.0E40", 0, 7},   // power 39
      {"0.00E40", 0, 0},  // power 38
      {"1E$3F", 0, 6},
      {"1e-63", 0, 0},  // below the smallest magnitude: read as 0
      {"1e-64", 0, 6},
      {"1e$40", 0, 6},
      {"1e$", 0, 4},
      {"1e$g", 0, 4},
      {"1ex", 0, 3},
      {"1e2.5", 0, 4},
      {"5e5e5", 0, 4},
      {"1e0000000000000000000002", 100, 0},
      {"1e9999999999999999999999", 0, 25},
      // Where the digits stand does not matter, only the power of ten.
      {"0.000001e39", 1e33, 0},
      {"100000e33", 1e38, 0},
      {"10000000000000000000000000000000000000000.00e-3", 1e37, 0},
      {"170141183460469231731687303715884105728", 0, 40},  // 2^127
      {"1.7014118346e38", 1.7014118346e38, 0},
      {"1.70142e38", 0, 11},
      {"3e-39", 3e-39, 0},
      {"2e-39", 0, 0},
      {"-2e-39", 0, 0},
      {"-0", 0, 0},
      {"-0.0e5", 0, 0},
      {".e5", 0, 0},
      // Refusals at the first byte not taken.
      {"e5", 0, 1},
      {"$A", 0, 1},
      {"- 5", 0, 2},
      {"+-5", 0, 2},
      {"1..5", 0, 3},
      {"1.5.", 0, 4},
      {"12\r", 0, 3},
      {std::string_view("1\0", 2), 0, 2},
      {"  -", 0, 4},
  };
  for (const ParseRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << "text '" << row.text << "'");
    ExpectParsed(row);
  }
}

// The value is the double nearest to the exact decimal value, which scaling
// by powers of ten in floating point misses.
TEST(ParseNumberTest, ValueIsCorrectlyRounded) {
  EXPECT_EQ(ParseNumber(".001").value.value(), 0.001);
  EXPECT_EQ(ParseNumber("1e-3").value.value(), 0.001);
  EXPECT_EQ(ParseNumber(".3").value.value(), 0.3);
  EXPECT_EQ(ParseNumber("123456789012345678901234567890").value.value(),
            123456789012345678901234567890.0);

  // Random texts of whole and fraction digits with a small exponent: every
  // one is accepted, and the C library's conversion is correctly rounded.
  std::mt19937_64 random(99);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    int wholeCount = static_cast<int>(random() % 16);
    int fractionCount = static_cast<int>(random() % 21);
    for (int d = 0; d < wholeCount; ++d) text += static_cast<char>('0' + random() % 10);
    text += '.';
    for (int d = 0; d < fractionCount; ++d) text += static_cast<char>('0' + random() % 10);
    if (random() % 2) {
      text += 'e';
      text += std::to_string(static_cast<int>(random() % 21) - 10);
    }
    double expected = std::strtod(text.c_str(), nullptr);
    ParsedNumber result = ParseNumber(text);
    ASSERT_EQ(result.errorPosition, 0u) << text;
    ASSERT_EQ(result.value.value(), expected) << text;
  }
}

// Texts longer than any buffer: the digits past the ones kept still decide a
// value that sits on the midpoint between two doubles.
TEST(ParseNumberTest, LongTextsRoundOnEveryDigit) {
  // 1 + 2^-53 lies halfway between 1 and the next double; 0.1's double and
  // its upper neighbour have the midpoint below.
  const std::string oneMidpoint = "1.00000000000000011102230246251565404236316680908203125";
  const std::string tenthMidpoint = "0.100000000000000012490009027033011079765856266021728515625";
  const double aboveOne = std::nextafter(1.0, 2.0);
  const double aboveTenth = std::nextafter(0.1, 1.0);
  std::string almostOne = oneMidpoint;
  almostOne.back() = '4';
  std::string almostTenth = tenthMidpoint;
  almostTenth.back() = '4';

  struct Row {
    std::string text;
    double value;
  };
  const std::string zeros(5000, '0');
  const std::string nines(400, '9');
  const Row rows[] = {
      {oneMidpoint, 1.0},  // a tie goes to the even neighbour
      {Join({oneMidpoint, zeros.substr(0, 400)}), 1.0},
      {Join({oneMidpoint, zeros.substr(0, 400), "1"}), aboveOne},
      {Join({almostOne, nines}), 1.0},
      {Join({"000", oneMidpoint, zeros.substr(0, 1000), "1e0"}), aboveOne},
      {tenthMidpoint, 0.1},
      {Join({tenthMidpoint, zeros.substr(0, 300), "1"}), aboveTenth},
      {Join({almostTenth, nines.substr(0, 300)}), 0.1},
      {Join({"0.", zeros, "1e60"}), 0},
      {Join({"1", zeros.substr(0, 37), ".", zeros.substr(0, 300)}), 1e37},
  };
  for (const Row& row : rows) {
    ParsedNumber result = ParseNumber(row.text);
    EXPECT_EQ(result.errorPosition, 0u) << row.text.substr(0, 80);
    EXPECT_EQ(result.value.value(), row.value) << std::hexfloat << row.text.substr(0, 80);
  }

  // Random 300-digit texts against the C library's conversion.
  std::mt19937_64 random(5);
  for (int i = 0; i < 2000; ++i) {
    std::size_t point = 1 + random() % 38;
    std::string text;
    for (std::size_t d = 0; d < 300; ++d) {
      if (d == point) text.push_back('.');
      text.push_back(static_cast<char>('0' + random() % 10));
    }
    ParsedNumber result = ParseNumber(text);
    ASSERT_EQ(result.errorPosition, 0u) << text;
    ASSERT_EQ(result.value.value(), std::strtod(text.c_str(), nullptr)) << text;
  }
}

TEST(ParseNumberTest, ReadsNothingPastTheText) {
  // The byte after the view is a digit that would change the value.
  const char storage[] = "1.59";
  ParsedNumber result = ParseNumber(std::string_view(storage, 3));
  EXPECT_EQ(result.errorPosition, 0u);
  EXPECT_EQ(result.value.value(), 1.5);
  EXPECT_EQ(ParseNumber(std::string_view(storage, 2)).value.value(), 1.0);
  EXPECT_EQ(ParseNumber(std::string_view("1e9", 2)).errorPosition, 3u);

  // Each text in a heap block of exactly its size: under the address
  // sanitizer a read past the end stops the test.
  for (std::string_view text : {"1", "12", "1.", "1e", "1e+", "1E$", "1E$A", "-", " ", "1.5e-3"}) {
    std::unique_ptr<char[]> exact(new char[text.size()]);
    std::memcpy(exact.get(), text.data(), text.size());
    ParsedNumber fromHeap = ParseNumber(std::string_view(exact.get(), text.size()));
    ParsedNumber fromLiteral = ParseNumber(text);
    EXPECT_EQ(fromHeap.errorPosition, fromLiteral.errorPosition) << text;
    EXPECT_EQ(fromHeap.value, fromLiteral.value) << text;
  }
}

TEST(IntegerTextTest, DecimalText) {
  struct Row {
    std::int32_t value;
    std::string_view text;
  };
  const Row rows[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {10, "10"},
      {123, "123"},
      {-100, "-100"},
      {2147483647, "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
  };
  for (const Row& row : rows) EXPECT_EQ(IntegerToText(row.value).View(), row.text) << row.value;
}

TEST(IntegerTextTest, WriteIntegerRightAlignsAndNeverCuts) {
  struct Row {
    std::int32_t value;
    std::size_t width;
    std::string_view text;
  };
  const Row rows[] = {
      {123, 6, "   123"},
      {-123, 6, "  -123"},
      {1234567, 6, "1234567"},
      {123456, 6, "123456"},
      {5, 0, "5"},
      {-5, 0, "-5"},
      {0, 6, "     0"},
      {std::numeric_limits<std::int32_t>::min(), 6, "-2147483648"},
  };
  for (const Row& row : rows) {
    TextBuffer out;
    out.Append('|');
    WriteInteger(out, row.value, row.width);
    // Appended after what the buffer already held.
    EXPECT_EQ(out.View().substr(0, 1), "|");
    EXPECT_EQ(out.View().substr(1), row.text) << row.value << " in " << row.width;
  }
}

// WriteInteger puts its digits straight into place; held here to the text of
// IntegerToText behind the blanks of the width, at every digit count.
TEST(IntegerTextTest, WriteIntegerIsIntegerToTextAligned) {
  std::mt19937 random(1992);
  std::vector<std::int32_t> values = {0,
                                      9,
                                      10,
                                      99,
                                      100,
                                      999999999,
                                      1000000000,
                                      std::numeric_limits<std::int32_t>::max(),
                                      std::numeric_limits<std::int32_t>::min()};
  for (int i = 0; i < 200000; ++i) {
    values.push_back(static_cast<std::int32_t>(random()) >> (random() % 32));
  }
  for (std::int32_t value : values) {
    for (std::size_t width : {0, 1, 6, 7, 8, 9, 12}) {
      TextBuffer out;
      WriteInteger(out, value, width);
      const IntegerText integer = IntegerToText(value);
      std::string_view text = integer.View();
      std::string expected(width > text.size() ? width - text.size() : 0, ' ');
      expected += text;
      ASSERT_EQ(out.View(), expected) << value << " in " << width;
    }
  }
}

TEST(TruncateToIntegerTest, DropsTheFractionTowardZero) {
  struct Row {
    double value;
    std::int32_t result;
  };
  const Row rows[] = {
      {2.5, 2},
      {-2.5, -2},
      {0.99, 0},
      {-0.99, 0},
      {0, 0},
      {65535.9, 65535},
      {2147483647, 2147483647},
      {2147483647.99, 2147483647},
      {-2147483647.99, -2147483647},
  };
  for (const Row& row : rows) {
    RangeError error = RangeError::None;
    EXPECT_EQ(TruncateToInteger(Number(row.value), error), row.result) << row.value;
    EXPECT_EQ(error, RangeError::None) << row.value;
  }
}

TEST(TruncateToIntegerTest, AMagnitudeOfTwoToThe31IsARangeErrorAndGivesZero) {
  for (double value : {2147483648.0, -2147483648.0, 1e10, -LargestMagnitude,
                       std::numeric_limits<double>::quiet_NaN()}) {
    RangeError error = RangeError::None;
    EXPECT_EQ(TruncateToInteger(Number(value), error), 0) << value;
    EXPECT_EQ(error, RangeError::IntegerTooLarge) << value;
  }
}

TEST(WholePartTest, DropsTheFractionAndStaysANumber) {
  struct Row {
    double value;
    double result;
  };
  const Row rows[] = {
      {7.9, 7},
      {-7.9, -7},
      {0.5, 0},
      {-0.5, 0},
      {-0.0, 0},
      {2147483648.5, 2147483648.0},
      {4503599627370495.5, 4503599627370495.0},
      {1e30, 1e30},
      {-LargestMagnitude, -LargestMagnitude},
  };
  for (const Row& row : rows) {
    double whole = WholePart(Number(row.value)).value();
    EXPECT_EQ(whole, row.result) << row.value;
    if (row.result == 0) {
      EXPECT_FALSE(std::signbit(whole)) << row.value;
    }
  }
}

}  // namespace
}  // namespace velta
