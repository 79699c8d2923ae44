#include "records/record_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "support/line_builder.h"

namespace velta {
namespace {

using testing::PutAt;

// A line with text at a column and blanks elsewhere, at least minLength long.
std::string LineWith(std::size_t column, std::string_view text, std::size_t minLength = 63) {
  std::string line(minLength, ' ');
  return PutAt(line, column, text);
}

struct HexCase {
  std::string_view text;
  int value;
};

TEST(RecordFieldsTest, HexByteReadsTwoDigitsEitherCase) {
  const HexCase cases[] = {{"1F", 31}, {"1f", 31}, {"FF", 255}, {"0/", 0}, {":4", 4},
                           {"00", 0},  {"@F", 15}, {"G1", 1},   {" 9", 9}, {"\xFF\xFF", 0}};
  for (const HexCase& c : cases) {
    EXPECT_EQ(HexByte(LineWith(44, c.text), 44), c.value) << c.text;
  }
}

TEST(RecordFieldsTest, HexWordHighByteFirst) {
  const HexCase cases[] = {{"1F3A", 7994}, {"1f3a", 7994}, {"12:4", 4612}, {"FFFF", 65535},
                           {"00ff", 255},  {"00FF", 255},  {"0000", 0},    {"zz10", 16}};
  for (const HexCase& c : cases) {
    EXPECT_EQ(HexWord(LineWith(49, c.text), 49).value(), c.value) << c.text;
  }
}

TEST(RecordFieldsTest, DecimalPairIsCodeArithmeticWithoutDigitTest) {
  const HexCase cases[] = {{"07", 7},  {"  ", -176}, {" 5", -155},   {"5 ", 34},
                           {"0A", 17}, {"99", 99},   {"\0\0", -528}, {"\xFF\xFF", 2277}};
  for (const HexCase& c : cases) {
    std::string text(c.text.data(), 2);
    EXPECT_EQ(DecimalPair(LineWith(32, text), 32).value(), c.value);
  }
}

struct TimeCase {
  std::string_view text;  // columns 32-42
  double seconds;
};

TEST(RecordFieldsTest, ElapsedSecondsIgnoresSeparatorsAndRanges) {
  const TimeCase cases[] = {
      {"01:02:03.45", 3723 + 45 / 100.0},
      {"01-02-03,45", 3723 + 45 / 100.0},
      {" 1:02:03.45", -572277 + 45 / 100.0},
      {"00:99:99.99", 6039 + 99 / 100.0},
      {"00:75:00.00", 4500},
      {"99:59:59.99", 359999 + 99 / 100.0},
      {"00:00:00.29", 0.29},
  };
  for (const TimeCase& c : cases) {
    EXPECT_EQ(ElapsedSeconds(LineWith(32, c.text)).value(), c.seconds) << c.text;
  }
}

struct CountCase {
  std::string line;
  double count;
};

TEST(RecordFieldsTest, RecordCountFromColumns59To63) {
  const CountCase cases[] = {
      {std::string(58, 'x'), 1},                               // exactly 58: no count field
      {std::string(58, 'x') + "7", 7},                         // 59 bytes
      {std::string(58, 'x') + "    4", 4},                     // leading blanks skipped
      {std::string(58, 'x') + "4    ", 0},                     // trailing blanks refuse the text
      {std::string(58, 'x') + "     ", 0},                     // longer only through blanks
      {std::string(58, 'x') + "123456", 12345},                // five bytes taken
      {std::string(58, 'x') + "2.5", 2.5},                     // fractions count
      {std::string(58, 'x') + "-1", -1},                       // negative counts too
      {std::string(58, 'x') + "0", 0},                         //
      {std::string(58, 'x') + "1E38", 1e38},                   // exponents
      {std::string(58, 'x') + "12x", 0},                       // refused
      {std::string(58, 'x') + "3" + std::string(17, 'z'), 0},  // "3zzzz"
      {"", 1},
  };
  for (const CountCase& c : cases) {
    EXPECT_EQ(RecordCount(c.line).value(), c.count) << '"' << c.line << '"';
  }
}

TEST(RecordFieldsTest, ColumnsBeyondAShortLineReadAsZero) {
  // A line that ends inside the time: the missing columns read as '0'.
  std::string line = LineWith(32, "01:0", 35);  // hours, then one minute digit
  ASSERT_EQ(line.size(), 35u);
  EXPECT_EQ(ElapsedSeconds(line).value(), 3600);  // minutes: "0" and a missing column
  EXPECT_EQ(ElapsedSeconds("").value(), 0);
  EXPECT_EQ(HexWord("", 44).value(), 0);
  std::string endsInMisc = LineWith(54, "12", 55);
  EXPECT_EQ(HexWord(endsInMisc, 54).value(), 0x1200);
}

}  // namespace
}  // namespace velta
