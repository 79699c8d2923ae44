#include "records/record_fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "number/number_text.h"
#include "records/digit_time.h"
#include "records/record_layout.h"

namespace velta {

namespace {

// Values of the hex digit characters from '/' (47) to 'F' (70); the
// non-digits in that range ('/' and ':' to '@') are 0.
constexpr int HexTableFirst = 47;
constexpr std::int16_t hexDigitValue[24] = {0, 0, 1, 2, 3, 4, 5,  6,  7,  8,  9,  0,
                                            0, 0, 0, 0, 0, 0, 10, 11, 12, 13, 14, 15};

constexpr int HexDigitOf(unsigned char code) {
  int upper = (code >= 'a' && code <= 'z') ? code - ('a' - 'A') : code;
  int index = upper - HexTableFirst;
  return (index >= 0 && index < 24) ? hexDigitValue[index] : 0;
}

// The byte at a column; '0' beyond the line's end.
unsigned char ColumnByte(std::string_view line, std::size_t column) {
  return column <= line.size() ? static_cast<unsigned char>(line[column - 1]) : '0';
}

Number DigitPair(std::string_view line, std::size_t column) {
  return Number((ColumnByte(line, column) - '0') * 10 + (ColumnByte(line, column + 1) - '0'));
}

// The count text: columns 59-63, as far as the line reaches.
std::string_view CountText(std::string_view line) {
  return line.substr(CountColumn - 1, std::min(CountLength, line.size() - (CountColumn - 1)));
}

}  // namespace

Number ElapsedSeconds(std::string_view line) {
  Number whole =
      (DigitPair(line, HoursColumn) * Number(3600) + DigitPair(line, MinutesColumn) * Number(60)) +
      DigitPair(line, SecondsColumn);
  return whole + DigitPair(line, HundredthsColumn) / Number(100);
}

Number HexWord(std::string_view line, std::size_t column) {
  int value = 0;
  for (std::size_t i = 0; i < HexFieldLength; ++i) {
    value = value * 16 + HexDigitOf(ColumnByte(line, column + i));
  }
  return Number(value);
}

Number RecordCount(std::string_view line) {
  if (line.size() < CountColumn) return Number(1);
  return ParseNumber(CountText(line)).value;
}

bool CountTextBlank(std::string_view line) {
  if (line.size() < CountColumn) return false;
  return CountText(line).find_first_not_of(' ') == std::string_view::npos;
}

// DecodeFields gives the same values by shorter means; the tests hold it to
// the rules above over every byte pair in each field and every short count
// text of a rich alphabet. Each short cut was measured against the rule it
// replaces, as the time of `velta -v` on the generated 1 GB log of about 300
// commands with the rule over the time with the short cut (bench/run.sh -b
// BUILD, BUILD's velta using the rule: the 1 GB row's this/other, inverted;
// a median of paired rounds): the pair table 1.48, integer whole seconds
// 1.07, the table of hundredths 1.06, the reading of digit-only counts 1.07,
// the short line and the count reading kept out of line 1.11 and 1.08.
namespace {

// HexDigitOf two bytes as high and low digit, indexed by the two bytes as one
// 16-bit word in the machine's byte order: one load and one look-up per pair.
// Only the entries of real hex digits are touched in a run, a few cache lines.
constexpr std::array<std::uint8_t, 65536> MakeHexValueOfPair() {
  static_assert(std::endian::native == std::endian::little ||
                std::endian::native == std::endian::big);
  constexpr bool Little = std::endian::native == std::endian::little;
  std::array<std::uint8_t, 65536> values{};
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      values[Little ? first + 256 * second : 256 * first + second] =
          static_cast<std::uint8_t>(HexDigitOf(first) * 16 + HexDigitOf(second));
    }
  }
  return values;
}
constexpr std::array<std::uint8_t, 65536> HexValueOfPair = MakeHexValueOfPair();

// Columns 1 to FixedFieldsEnd of a line that holds them all, read in place.
class FixedFields {
 public:
  explicit FixedFields(const char* bytes) : bytes_(bytes) {}

  // The hex field at column, one table look-up per digit pair; HexWord's
  // value.
  Number HexWordByPairs(std::size_t column) const {
    int value = 0;
    for (std::size_t pair = 0; pair < HexPairsPerField; ++pair) {
      value = value * 256 + HexByte(column + pair * DigitPairLength);
    }
    return Number(value);
  }
  // (a - '0') * 10 + (b - '0'), written as a * 10 + b - 528.
  int DigitPair(std::size_t column) const { return At(column) * 10 + At(column + 1) - '0' * 11; }

  // The whole seconds lie within +-8.4 million: as Number products and sums
  // they are exact and never leave the range, so integer arithmetic gives the
  // same value without the range checks. The hundredths / 100 comes from the
  // table (TimeOfParts). Only that quotient and the last addition round, and
  // that addition cannot leave the range either.
  Number SecondsByIntegers() const {
    int whole =
        (DigitPair(HoursColumn) * 3600 + DigitPair(MinutesColumn) * 60) + DigitPair(SecondsColumn);
    return TimeOfParts(whole, DigitPair(HundredthsColumn));
  }

 private:
  int HexByte(std::size_t column) const {
    std::uint16_t index;
    static_assert(sizeof index == DigitPairLength);
    std::memcpy(&index, bytes_ + column - 1, DigitPairLength);
    return HexValueOfPair[index];
  }
  unsigned char At(std::size_t column) const {
    return static_cast<unsigned char>(bytes_[column - 1]);
  }

  const char* bytes_;
};

RecordFields DecodeFixedFields(FixedFields fields, bool withIo) {
  RecordFields decoded;
  decoded.time = fields.SecondsByIntegers();
  if (withIo) {
    decoded.reads = fields.HexWordByPairs(ReadsColumn);
    decoded.writes = fields.HexWordByPairs(WritesColumn);
    decoded.misc = fields.HexWordByPairs(MiscColumn);
  }
  return decoded;
}

// A line shorter than the fixed fields, decoded from a copy with '0' in the
// columns beyond its end. Out of line, so that the common full-length line
// needs no copy and no stack frame.
[[gnu::noinline]] RecordFields DecodeShortLine(std::string_view line, bool withIo) {
  char padded[FixedFieldsEnd];
  std::memset(padded, '0', FixedFieldsEnd);
  std::memcpy(padded, line.data(), line.size());
  return DecodeFixedFields(FixedFields(padded), withIo);
}

// The value of count text made of blanks and then at least one digit, as a
// log writes its counts; ParseNumber reads such text as the same exact whole
// number, at many times the cost.
std::optional<int> BlanksThenDigits(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return std::nullopt;
  int value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Out of line: most lines have no count, and their decoding stays free of the
// frame the number reading needs.
[[gnu::noinline]] ParsedNumber CountOfText(std::string_view text) {
  if (std::optional<int> runs = BlanksThenDigits(text)) return ParsedNumber{Number(*runs), 0};
  return ParseNumber(text);
}

}  // namespace

RecordFields DecodeFields(std::string_view line, bool withIo) {
  RecordFields decoded = line.size() >= FixedFieldsEnd
                             ? DecodeFixedFields(FixedFields(line.data()), withIo)
                             : DecodeShortLine(line, withIo);
  if (line.size() < CountColumn) {
    decoded.count = Number(1);
    return decoded;
  }
  ParsedNumber count = CountOfText(CountText(line));
  decoded.count = count.value;
  decoded.countRefused = count.errorPosition != 0;
  return decoded;
}

}  // namespace velta
