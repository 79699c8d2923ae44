#include "number/decimal_digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#ifndef VELTA_FULL_RANGE_STRIDE
#define VELTA_FULL_RANGE_STRIDE 1
#endif

namespace velta {
namespace {

TEST(DecimalDigitsTest, EachDigitIsItsAsciiByte) {
  std::string digits;
  for (std::uint32_t value = 0; value < 10; ++value) digits += Digit(value);
  EXPECT_EQ(digits, "0123456789");
}

// Each side of every power of ten, where the guess from the bit length has
// to be corrected or not.
TEST(DecimalDigitsTest, CountIsRightOnEachSideOfEveryPowerOfTen) {
  EXPECT_EQ(DecimalDigitCount(0), 1);
  for (int k = 1; k < 20; ++k) {
    EXPECT_EQ(DecimalDigitCount(PowersOfTen[k] - 1), k) << k;
    EXPECT_EQ(DecimalDigitCount(PowersOfTen[k]), k + 1) << k;
    EXPECT_EQ(DecimalDigitCount(PowersOfTen[k] + 1), k + 1) << k;
  }
  EXPECT_EQ(DecimalDigitCount(std::numeric_limits<std::uint64_t>::max()), 20);
}

// The digits land in [1, 1 + length); the 8 bytes after them are the room a
// formatter may write over, and nothing beyond that is touched.
struct DigitsRow {
  std::uint64_t value;
  int count;
  int decimals;  // 0: no point
  const char* text;
};

std::string Written(const DigitsRow& row) {
  std::string buffer(40, '#');
  if (row.decimals == 0) {
    PutDigits(buffer.data() + 1, row.value, row.count);
  } else {
    PutDigitsWithPoint(buffer.data() + 1, row.value, row.count, row.decimals);
  }
  std::size_t length = std::string_view(row.text).size();
  EXPECT_EQ(buffer.substr(1 + length + 8), std::string(40 - 1 - length - 8, '#'))
      << "written beyond the room after " << row.text;
  EXPECT_EQ(buffer[0], '#');
  return buffer.substr(1, length);
}

TEST(DecimalDigitsTest, DigitsAreWrittenPaddedAndPointed) {
  const DigitsRow rows[] = {
      {0, 1, 0, "0"},
      {7, 3, 0, "007"},
      {1234, 4, 0, "1234"},
      {1234, 6, 0, "001234"},
      {99999999, 8, 0, "99999999"},
      {100000000, 9, 0, "100000000"},
      {123456789012345, 15, 0, "123456789012345"},
      {9999999999999999, 16, 0, "9999999999999999"},
      {2147483648, 10, 0, "2147483648"},
      {4730, 4, 1, "473.0"},
      {47297, 5, 2, "472.97"},
      {5, 3, 2, "0.05"},
      {0, 2, 1, "0.0"},
      {12345678, 8, 7, "1.2345678"},
      {99999999, 8, 1, "9999999.9"},
      {100000000, 9, 2, "1000000.00"},
      {123456789012, 12, 2, "1234567890.12"},
      {12345678901, 12, 11, "0.12345678901"},
  };
  for (const DigitsRow& row : rows) {
    EXPECT_EQ(Written(row), row.text) << row.value << " in " << row.count << ", " << row.decimals;
  }
}

// Every value of up to 8 digits in a few strides, against the C library.
TEST(DecimalDigitsTest, EightDigitWordsMatchPrintf) {
  for (std::uint32_t value = 0; value < 100000000; value += 7919) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "%08u", value);
    char text[16] = {};
    PutDigits(text, value, 8);
    ASSERT_EQ(std::string(text, 8), expected);
  }
}

// Every value below 10^5 and the rest of the 8 columns in a stride, each side
// of every power of ten included, against the C library.
TEST(DecimalDigitsTest, EightColumnWordsMatchPrintf) {
  auto check = [](std::uint32_t value) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "%8u", value);
    char text[8];
    StoreLastDigits(text, EightColumnsWord(value), 8);
    ASSERT_EQ(std::string(text, 8), expected);
  };
  for (std::uint32_t value = 0; value < 100000; ++value) check(value);
  for (std::uint32_t value = 100000; value < 100000000; value += 997) check(value);
  for (int k = 1; k < 8; ++k) {
    check(static_cast<std::uint32_t>(PowersOfTen[k] - 1));
    check(static_cast<std::uint32_t>(PowersOfTen[k]));
  }
  check(99999999);
}

// The four words at once are EightColumnsWord of each, whatever the lane a
// value stands in: every value below 10^8 (one in VELTA_FULL_RANGE_STRIDE in a
// slow build), in each of the four lanes in turn beside values of other
// lengths, and random quadruples.
TEST(DecimalDigitsTest, FourWordsAtOnceAreEachValuesWord) {
  auto check = [](const std::uint32_t(&values)[4]) {
    std::uint64_t words[4];
    FourEightColumnsWords(values, words);
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(words[i], EightColumnsWord(values[i])) << values[i] << " in lane " << i;
    }
  };
  for (std::uint32_t value = 0; value < 100000000; value += VELTA_FULL_RANGE_STRIDE) {
    std::uint32_t other = (value * 7919u) % 100000000u;
    std::uint32_t values[4] = {other, other / 10, other / 1000, other / 100000};
    values[value % 4] = value;
    check(values);
  }
  std::mt19937 random(4);
  for (int n = 0; n < 100000; ++n) {
    std::uint32_t values[4];
    for (std::uint32_t& value : values) value = random() % 100000000u;
    check(values);
  }
}

}  // namespace
}  // namespace velta
