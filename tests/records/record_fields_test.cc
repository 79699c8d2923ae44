#include "records/record_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "records/record_layout.h"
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

// A digit pair counts 16 * high + low; the first pair is the high byte.
TEST(RecordFieldsTest, HexWordReadsFourDigitsEitherCase) {
  const HexCase cases[] = {{"1F3A", 7994},
                           {"1f3a", 7994},
                           {"12:4", 4612},
                           {"FFFF", 65535},
                           {"00ff", 255},
                           {"00FF", 255},
                           {"0000", 0},
                           {"zz10", 16},
                           {"001F", 31},
                           {"000/", 0},
                           {"00:4", 4},
                           {"00@F", 15},
                           {"00G1", 1},
                           {"00 9", 9},
                           {"\xFF\xFF\xFF\xFF", 0},
                           {"a\0\x1A"
                            "b",
                            40971}};
  for (const HexCase& c : cases) {
    std::string text(c.text.data(), 4);
    EXPECT_EQ(HexWord(LineWith(49, text), 49).value(), c.value) << c.text;
  }
}

struct TimeCase {
  std::string_view text;  // columns 32-42
  double seconds;
};

// Each pair is (a - 48) * 10 + (b - 48) of its byte codes, digits or not.
TEST(RecordFieldsTest, ElapsedSecondsIgnoresSeparatorsAndRanges) {
  const TimeCase cases[] = {
      {"01:02:03.45", 3723 + 45 / 100.0},
      {"01-02-03,45", 3723 + 45 / 100.0},
      {" 1:02:03.45", -572277 + 45 / 100.0},
      {"00:99:99.99", 6039 + 99 / 100.0},
      {"00:75:00.00", 4500},
      {"99:59:59.99", 359999 + 99 / 100.0},
      {"00:00:00.29", 0.29},
      {"00:00:07.00", 7},
      {"00:00:  .00", -176},
      {"00:00: 5.00", -155},
      {"00:00:5 .00", 34},
      {"00:00:0A.00", 17},
      {std::string_view("00:00:\0\0.00", 11), -528},
      {"00:00:\xFF\xFF.00", 2277},
      {"00:00:00.\x1A\x1A", -242 / 100.0},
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

// Blanks only from column 59 to the line's end: a count that is not there,
// which stripping the blanks mends. A count with blanks after it, one that
// starts past column 63, a tab or a shorter line is not.
TEST(RecordFieldsTest, CountTextBlankOnlyWhereTheLineEndsInBlanksFromColumn59) {
  const std::string head(58, 'x');
  const struct {
    std::string line;
    bool blank;
  } cases[] = {
      {head + " ", true},
      {head + "     ", true},
      {head + "     zzz", false},
      {head + "      7", false},
      {head + std::string(22, ' '), true},
      {head, false},
      {"", false},
      {head + "    1", false},
      {head + "1    ", false},
      {head + "  \t  ", false},
      {head + "    0", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountTextBlank(c.line), c.blank) << '"' << c.line << '"';
    if (c.blank) {
      EXPECT_EQ(RecordCount(c.line).value(), 0) << '"' << c.line << '"';
    }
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

struct DecodeCase {
  std::string line;
  double time;
  double count;
  double reads;
  double writes;
  double misc;
};

// An 80-byte line with every field, cut where a field starts or ends.
std::string FullLine(std::size_t length) {
  std::string line = testing::ActivityLine("EDIT", "01:02:03.45", "1F3A", "0010", "00ff", "    7");
  line += " and more text, never read";
  line.resize(LineCapacity);
  return line.substr(0, length);
}

std::string WithBytes(std::size_t column, std::string_view bytes) {
  std::string line = FullLine(LineCapacity);
  return PutAt(line, column, bytes);
}

TEST(RecordFieldsTest, DecodeFieldsReadsEveryFieldOfALineOfAnyLength) {
  using std::string_view;
  const double T = 3723 + 45 / 100.0;  // 01:02:03.45
  const DecodeCase cases[] = {
      {FullLine(0), 0, 1, 0, 0, 0},
      {FullLine(12), 0, 1, 0, 0, 0},
      {FullLine(31), 0, 1, 0, 0, 0},
      {FullLine(41), 3723 + 40 / 100.0, 1, 0, 0, 0},  // the last digit reads as '0'
      {FullLine(42), T, 1, 0, 0, 0},
      {FullLine(46), T, 1, 0x1F30, 0, 0},
      {FullLine(47), T, 1, 0x1F3A, 0, 0},
      {FullLine(56), T, 1, 0x1F3A, 0x10, 0xF0},
      {FullLine(57), T, 1, 0x1F3A, 0x10, 0xFF},
      {FullLine(58), T, 1, 0x1F3A, 0x10, 0xFF},
      {FullLine(59), T, 0, 0x1F3A, 0x10, 0xFF},  // a count of blanks is refused
      {FullLine(62), T, 0, 0x1F3A, 0x10, 0xFF},
      {FullLine(63), T, 7, 0x1F3A, 0x10, 0xFF},
      {FullLine(80), T, 7, 0x1F3A, 0x10, 0xFF},
      // Bytes of any value: NUL, 0x1A and 0xFF in the time and the hex fields.
      {WithBytes(32, string_view("\0\0:\xFF\xFF:\x1A\x1A.00", 11)), -528 * 3600 + 2277 * 60 - 242,
       7, 0x1F3A, 0x10, 0xFF},
      {WithBytes(44, string_view("\xFF\0\x1A"
                                 "a \0\0\0\x1A \xFF\xFF\xFF\xFF",
                                 14)),
       T, 7, 10, 0, 0},
      {WithBytes(59, "  12x"), T, 0, 0x1F3A, 0x10, 0xFF},
      {WithBytes(59, "\x1A    "), T, 0, 0x1F3A, 0x10, 0xFF},
      {WithBytes(59, string_view("\0\0\0\0\0", 5)), T, 0, 0x1F3A, 0x10, 0xFF},
      {WithBytes(59, "-2.5 "), T, 0, 0x1F3A, 0x10, 0xFF},
      {WithBytes(59, " -2.5"), T, -2.5, 0x1F3A, 0x10, 0xFF},
      {WithBytes(59, "  1E3"), T, 1000, 0x1F3A, 0x10, 0xFF},
      {WithBytes(59, "00012"), T, 12, 0x1F3A, 0x10, 0xFF},
      {WithBytes(59, "99999"), T, 99999, 0x1F3A, 0x10, 0xFF},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.line.size() << " bytes: \"" << c.line << '"');
    RecordFields fields = DecodeFields(c.line, true);
    EXPECT_EQ(fields.time.value(), c.time);
    EXPECT_EQ(fields.count.value(), c.count);
    EXPECT_EQ(fields.reads.value(), c.reads);
    EXPECT_EQ(fields.writes.value(), c.writes);
    EXPECT_EQ(fields.misc.value(), c.misc);
    RecordFields withoutIo = DecodeFields(c.line, false);
    EXPECT_EQ(withoutIo.time.value(), c.time);
    EXPECT_EQ(withoutIo.count.value(), c.count);
    EXPECT_EQ(withoutIo.reads.value(), 0);
    EXPECT_EQ(withoutIo.writes.value(), 0);
    EXPECT_EQ(withoutIo.misc.value(), 0);
  }
}

struct MisreadCase {
  std::string line;
  bool time;
  bool calls;
};

// What a log writes: hh:mm:ss.cc in digits and four hex digits a count, in
// either case; anything else there, or a line too short to hold the field,
// is misread. An empty line is a trap of its own, not this one.
TEST(RecordFieldsTest, TimeAndCallsMisreadTellWhatALogDoesNotWrite) {
  const std::string good = testing::ActivityLine("A", "01:02:03.45", "1F3A", "0010", "00ff");
  auto with = [&good](std::size_t column, std::string_view bytes) {
    std::string line = good;
    return PutAt(line, column, bytes);
  };
  const MisreadCase cases[] = {
      {good, false, false},
      {good + "    7", false, false},
      {with(TimeColumn, "99:99:99.99"), false, false},
      {with(TimeColumn, " 0:00:10.00"), true, false},
      {with(TimeColumn, "00-00-10,00"), true, false},
      {with(TimeColumn, "00:00:1A.00"), true, false},
      {with(TimeColumn, std::string("00:00:10.0\0", 11)), true, false},
      {with(ReadsColumn, "01 1"), false, true},
      {with(WritesColumn, "abcd"), false, false},
      {with(MiscColumn, "000G"), false, true},
      {with(MiscColumn, "000:"), false, true},
      {with(ReadsColumn - 1, "x"), false, false},  // the blanks between are not read
      {good.substr(0, 56), false, true},
      {good.substr(0, 42), false, true},
      {good.substr(0, 41), true, true},
      {"ASM", true, true},
      {"", false, false},
  };
  for (const MisreadCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.line.size() << " bytes: \"" << c.line << '"');
    EXPECT_EQ(TimeMisread(c.line), c.time);
    EXPECT_EQ(CallsMisread(c.line), c.calls);
    RecordFields fields = DecodeFields(c.line, true);
    EXPECT_EQ(fields.timeMisread, c.time);
    EXPECT_EQ(fields.callsMisread, c.calls);
    RecordFields wellFormed;
    EXPECT_EQ(DecodeWellFormedFields(c.line, true, wellFormed),
              c.line.size() >= FixedFieldsEnd && !c.time && !c.calls);
  }
}

}  // namespace
}  // namespace velta
