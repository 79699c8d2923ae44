// DecodeFields takes short cuts (tables of digit pairs that also tell a pair
// of other bytes, a table of hex pair values, integer whole seconds, a table
// of hundredths, a plain reading of digit-only counts, a padded copy of a
// short line). Here it is held to the fields' rules as ElapsedSeconds,
// HexWord and RecordCount write them out, and to what a digit and a hex digit
// are, over every byte pair in each place, every byte in each separator's
// place, and every short count text of a rich alphabet.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "number/number_text.h"
#include "records/record_fields.h"
#include "records/record_layout.h"
#include "support/line_builder.h"

namespace velta {
namespace {

RecordFields Decoded(std::string_view line) { return DecodeFields(line, true); }

bool IsDigit(int byte) { return byte >= '0' && byte <= '9'; }
bool IsHexDigit(int byte) {
  return IsDigit(byte) || (byte >= 'A' && byte <= 'F') || (byte >= 'a' && byte <= 'f');
}

std::string BaseLine() {
  return testing::ActivityLine("NAME", "01:02:03.45", "1F3A", "0010", "00ff");
}

TEST(RecordFieldsPathsTest, HexWordsOfEveryPairInEachPlace) {
  for (std::size_t field : {ReadsColumn, WritesColumn, MiscColumn}) {
    for (std::size_t column : {field, field + 2}) {
      std::string line = BaseLine();
      for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
          line[column - 1] = static_cast<char>(a);
          line[column] = static_cast<char>(b);
          RecordFields fields = Decoded(line);
          const bool misread = !IsHexDigit(a) || !IsHexDigit(b);
          ASSERT_EQ(fields.callsMisread, misread) << a << " " << b;
          ASSERT_EQ(CallsMisread(line), misread) << a << " " << b;
          ASSERT_FALSE(fields.timeMisread) << a << " " << b;
          ASSERT_FALSE(DecodeFields(line, false).callsMisread) << a << " " << b;
          ASSERT_EQ(fields.reads.value(), HexWord(line, ReadsColumn).value()) << a << " " << b;
          ASSERT_EQ(fields.writes.value(), HexWord(line, WritesColumn).value()) << a << " " << b;
          ASSERT_EQ(fields.misc.value(), HexWord(line, MiscColumn).value()) << a << " " << b;
        }
      }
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
          RecordFields fields = Decoded(line);
          ASSERT_EQ(fields.time.value(), ElapsedSeconds(line).value())
              << time << ", column " << column << ": " << a << " " << b;
          const bool misread = !IsDigit(a) || !IsDigit(b);
          ASSERT_EQ(fields.timeMisread, misread) << column << ": " << a << " " << b;
          ASSERT_EQ(DecodeFields(line, false).timeMisread, misread) << column << ": " << a;
          ASSERT_EQ(TimeMisread(line), misread) << column << ": " << a << " " << b;
          ASSERT_FALSE(fields.callsMisread) << column << ": " << a << " " << b;
        }
      }
    }
  }
}

// The separators are not read for the value, but any byte other than ':' in
// columns 34 and 37 or '.' in column 40 tells that the time is misread.
TEST(RecordFieldsPathsTest, EveryByteInEachSeparatorsPlace) {
  const std::pair<std::size_t, char> separators[] = {
      {MinutesColumn - 1, ':'}, {SecondsColumn - 1, ':'}, {HundredthsColumn - 1, '.'}};
  for (auto [column, separator] : separators) {
    std::string line = BaseLine();
    for (int byte = 0; byte < 256; ++byte) {
      line[column - 1] = static_cast<char>(byte);
      RecordFields fields = Decoded(line);
      ASSERT_EQ(fields.timeMisread, byte != separator) << column << ": " << byte;
      ASSERT_EQ(fields.time.value(), ElapsedSeconds(line).value()) << column << ": " << byte;
      ASSERT_FALSE(fields.callsMisread) << column << ": " << byte;
    }
  }
}

TEST(RecordFieldsPathsTest, RandomLinesOfEveryLengthDecodeAsTheRulesSay) {
  std::mt19937_64 random(20240601);
  const std::string digitsAndMore = "0123456789ABCDEFabcdef :./-xZ";
  std::string line;
  for (int n = 0; n < 1'000'000; ++n) {
    std::size_t length = random() % (LineCapacity + 1);
    line.assign(length, ' ');
    for (char& c : line) {
      std::uint64_t r = random();
      c = (r & 3) != 0 ? digitsAndMore[(r >> 2) % digitsAndMore.size()] : static_cast<char>(r >> 8);
    }
    RecordFields fields = Decoded(line);
    ASSERT_EQ(fields.time.value(), ElapsedSeconds(line).value()) << line;
    ASSERT_EQ(fields.count.value(), RecordCount(line).value()) << line;
    ASSERT_EQ(fields.reads.value(), HexWord(line, ReadsColumn).value()) << line;
    ASSERT_EQ(fields.writes.value(), HexWord(line, WritesColumn).value()) << line;
    ASSERT_EQ(fields.misc.value(), HexWord(line, MiscColumn).value()) << line;
    ASSERT_EQ(fields.timeMisread, TimeMisread(line)) << line;
    ASSERT_EQ(fields.callsMisread, CallsMisread(line)) << line;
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
      ASSERT_EQ(Decoded(head + text).count.value(), expected) << '"' << text << '"';
      ASSERT_EQ(RecordCount(head + text).value(), expected) << '"' << text << '"';
      if (length == CountLength) {  // bytes after column 63 are not read
        ASSERT_EQ(Decoded(head + text + "9 x").count.value(), expected) << '"' << text << '"';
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
      ASSERT_EQ(Decoded(head + text).count.value(), value) << '"' << text << '"';
      ASSERT_EQ(ParseNumber(text).value.value(), value);
    }
  }
}

}  // namespace
}  // namespace velta
