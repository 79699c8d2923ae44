// The decoders take short cuts (a table of pair values, integer whole
// seconds, a table of hundredths, a plain reading of digit-only counts). Here
// they are held to the rules themselves, written out plainly, over every byte
// pair and over every short count text of a rich alphabet.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "number/number.h"
#include "number/number_text.h"
#include "records/record_fields.h"
#include "records/record_layout.h"
#include "support/line_builder.h"

namespace velta {
namespace {

int PlainHexDigit(unsigned char code) {
  int upper = (code >= 'a' && code <= 'z') ? code - 32 : code;
  int index = upper - HexTableFirst;
  return (index >= 0 && index < 24) ? hexDigitValue[index] : 0;
}

int PlainDecimalPair(unsigned char a, unsigned char b) { return (a - 48) * 10 + (b - 48); }

// The columns 1-57 of a line; beyond a short line's end, '0'.
unsigned char ColumnOf(std::string_view line, std::size_t column) {
  return column <= line.size() ? static_cast<unsigned char>(line[column - 1]) : '0';
}

double PlainElapsedSeconds(std::string_view line) {
  auto pair = [&](std::size_t column) {
    return Number(PlainDecimalPair(ColumnOf(line, column), ColumnOf(line, column + 1)));
  };
  Number whole =
      (pair(HoursColumn) * Number(3600) + pair(MinutesColumn) * Number(60)) + pair(SecondsColumn);
  return (whole + pair(HundredthsColumn) / Number(100)).value();
}

double PlainHexWord(std::string_view line, std::size_t column) {
  int value = 0;
  for (std::size_t i = 0; i < HexFieldLength; ++i) {
    value = value * 16 + PlainHexDigit(ColumnOf(line, column + i));
  }
  return value;
}

std::string BaseLine() {
  return testing::ActivityLine("NAME", "01:02:03.45", "1F3A", "0010", "00ff");
}

TEST(RecordFieldsPathsTest, HexBytesOfEveryPairFollowTheTable) {
  std::string line = BaseLine();
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      line[ReadsColumn - 1] = static_cast<char>(a);
      line[ReadsColumn] = static_cast<char>(b);
      int expected = PlainHexDigit(static_cast<unsigned char>(a)) * 16 +
                     PlainHexDigit(static_cast<unsigned char>(b));
      ASSERT_EQ(HexByte(line, ReadsColumn), expected) << a << " " << b;
      ASSERT_EQ(HexWord(line, ReadsColumn).value(), PlainHexWord(line, ReadsColumn));
    }
  }
}

// With the other pairs at 00 the quotient of the hundredths shows unrounded
// by the whole seconds; with them at 01:02:03 the last addition rounds it.
TEST(RecordFieldsPathsTest, ElapsedSecondsOfEveryPairInEachPlace) {
  for (std::string_view time : {"00:00:00.00", "01:02:03.45"}) {
    for (std::size_t column : {HoursColumn, MinutesColumn, SecondsColumn, HundredthsColumn}) {
      std::string line = testing::ActivityLine("NAME", time, "1F3A", "0010", "00ff");
      for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
          line[column - 1] = static_cast<char>(a);
          line[column] = static_cast<char>(b);
          ASSERT_EQ(ElapsedSeconds(line).value(), PlainElapsedSeconds(line))
              << time << ", column " << column << ": " << a << " " << b;
        }
      }
    }
  }
}

TEST(RecordFieldsPathsTest, RandomLinesOfEveryLengthDecodeAsTheRulesSay) {
  std::mt19937_64 random(20240601);
  const std::string digitsAndMore = "0123456789ABCDEFabcdef :./-xZ";
  std::string line;
  for (int n = 0; n < 1'000'000; ++n) {
    std::size_t length = random() % 70;
    line.assign(length, ' ');
    for (char& c : line) {
      std::uint64_t r = random();
      c = (r & 3) != 0 ? digitsAndMore[(r >> 2) % digitsAndMore.size()] : static_cast<char>(r >> 8);
    }
    ASSERT_EQ(ElapsedSeconds(line).value(), PlainElapsedSeconds(line)) << line;
    for (std::size_t column : {ReadsColumn, WritesColumn, MiscColumn}) {
      ASSERT_EQ(HexWord(line, column).value(), PlainHexWord(line, column)) << line;
    }
  }
}

// Every count text of one to five bytes from an alphabet that holds each kind
// of byte the number reader treats apart: the count is what ParseNumber
// reads, 0 when it refuses the text.
TEST(RecordFieldsPathsTest, CountTextsUpToFiveBytesReadAsParseNumberReadsThem) {
  const std::string alphabet = " 0159+-.eE$A\t";
  const std::string head(CountColumn - 1, 'x');
  std::string text;
  std::uint64_t checked = 0;
  for (std::size_t length = 1; length <= CountLength; ++length) {
    std::uint64_t combinations = 1;
    for (std::size_t i = 0; i < length; ++i) combinations *= alphabet.size();
    for (std::uint64_t k = 0; k < combinations; ++k) {
      text.clear();
      for (std::uint64_t rest = k, i = 0; i < length; ++i, rest /= alphabet.size()) {
        text += alphabet[rest % alphabet.size()];
      }
      double expected = ParseNumber(text).value.value();
      ASSERT_EQ(RecordCount(head + text).value(), expected) << '"' << text << '"';
      if (length == CountLength) {  // bytes after column 63 are not read
        ASSERT_EQ(RecordCount(head + text + "9 x").value(), expected) << '"' << text << '"';
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 400'000u);
}

TEST(RecordFieldsPathsTest, EveryBlankPaddedWholeCountReadsExactly) {
  const std::string head(CountColumn - 1, 'x');
  for (int value = 0; value < 100000; ++value) {
    std::string digits = std::to_string(value);
    for (std::size_t blanks = 0; blanks + digits.size() <= CountLength; ++blanks) {
      std::string text = std::string(blanks, ' ') + digits;
      ASSERT_EQ(RecordCount(head + text).value(), value) << '"' << text << '"';
      ASSERT_EQ(ParseNumber(text).value.value(), value);
    }
  }
}

}  // namespace
}  // namespace velta
