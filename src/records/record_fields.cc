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

constexpr bool IsDigit(int code) { return code >= '0' && code <= '9'; }
constexpr bool IsHexDigit(int code) {
  return IsDigit(code) || (code >= 'A' && code <= 'F') || (code >= 'a' && code <= 'f');
}

// The byte at a column; '0' beyond the line's end.
unsigned char ColumnByte(std::string_view line, std::size_t column) {
  return column <= line.size() ? static_cast<unsigned char>(line[column - 1]) : '0';
}

Number DigitPair(std::string_view line, std::size_t column) {
  return Number((ColumnByte(line, column) - '0') * 10 + (ColumnByte(line, column + 1) - '0'));
}

}  // namespace

// Digit pairs lie within -528..2277, so no step here leaves the range and the
// error is never set.
Number ElapsedSeconds(std::string_view line) {
  RangeError error = RangeError::None;
  Number hours = Product(DigitPair(line, HoursColumn), Number(3600), error);
  Number minutes = Product(DigitPair(line, MinutesColumn), Number(60), error);
  Number whole = Sum(Sum(hours, minutes, error), DigitPair(line, SecondsColumn), error);
  return Sum(whole, Quotient(DigitPair(line, HundredthsColumn), Number(100), error), error);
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
  return ParseNumber(field_decoding::CountText(line)).value;
}

bool CountTextBlank(std::string_view line) {
  if (line.size() < CountColumn) return false;
  return line.substr(CountColumn - 1).find_first_not_of(' ') == std::string_view::npos;
}

namespace {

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

}  // namespace

namespace field_decoding {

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
constinit const std::array<std::uint8_t, 65536> hexValueOfPair = MakeHexValueOfPair();

namespace {

// A table indexed as hexValueOfPair: valueOf(first, second) where both bytes
// pass isDigit, NotAField elsewhere.
template <class IsDigitOf, class ValueOf>
constexpr PairTable MakePairTable(IsDigitOf isDigit, ValueOf valueOf) {
  constexpr bool Little = std::endian::native == std::endian::little;
  PairTable values{};
  for (std::uint32_t& value : values) value = NotAField;
  for (int first = 0; first < 256; ++first) {
    if (!isDigit(first)) continue;
    for (int second = 0; second < 256; ++second) {
      if (isDigit(second))
        values[Little ? first + 256 * second : 256 * first + second] = valueOf(first, second);
    }
  }
  return values;
}

constexpr std::uint32_t DecimalPair(int first, int second) {
  return static_cast<std::uint32_t>((first - '0') * 10 + second - '0');
}
constexpr std::uint32_t HexPair(int first, int second) {
  return static_cast<std::uint32_t>(HexDigitOf(first) * 16 + HexDigitOf(second));
}

// Each table is made in a constant expression of its own: made together,
// they take clang past its limit of steps for one.
constexpr PairTable HoursOfPair =
    MakePairTable(IsDigit, [](int a, int b) { return DecimalPair(a, b) * 3600; });
constexpr PairTable MinutesOfPair =
    MakePairTable(IsDigit, [](int a, int b) { return DecimalPair(a, b) * 60; });
constexpr PairTable DigitsOfPair = MakePairTable(IsDigit, DecimalPair);
constexpr PairTable HexHighOfPair =
    MakePairTable(IsHexDigit, [](int a, int b) { return HexPair(a, b) << 8; });
constexpr PairTable HexLowOfPair = MakePairTable(IsHexDigit, HexPair);

}  // namespace

constinit const WellFormedPairs wellFormedPairs = {
    HoursOfPair, {}, MinutesOfPair, {}, DigitsOfPair, {}, HexHighOfPair, {}, HexLowOfPair};
static_assert(99 * 3600 + 99 * 60 + 99 < FieldValuesBelow && 0xFFFF < FieldValuesBelow);
static_assert(3 * NotAField + FieldValuesBelow < (std::uint64_t{1} << 32));

RecordFields DecodeShortLine(std::string_view line, bool withIo) {
  char padded[FixedFieldsEnd];
  std::memset(padded, '0', FixedFieldsEnd);
  std::memcpy(padded, line.data(), line.size());
  return DecodeFixedFields(FixedFields(padded), withIo);
}

RecordFields DecodeMisreadFields(std::string_view line, bool withIo) {
  RecordFields decoded = line.size() >= FixedFieldsEnd
                             ? DecodeFixedFields(FixedFields(line.data()), withIo)
                             : DecodeShortLine(line, withIo);
  DecodeCount(line, decoded);
  decoded.timeMisread = TimeMisread(line);
  decoded.callsMisread = withIo && CallsMisread(line);
  return decoded;
}

ParsedNumber CountOfText(std::string_view text) {
  if (std::optional<int> runs = BlanksThenDigits(text)) return ParsedNumber{Number(*runs), 0};
  return ParseNumber(text);
}

}  // namespace field_decoding

namespace {

// The line's bytes from column, length of them, pass isRight one by one; false
// too where the line ends before them.
template <class IsRight>
bool ColumnsAre(std::string_view line, std::size_t column, std::size_t length, IsRight isRight) {
  if (line.size() < column - 1 + length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (!isRight(static_cast<unsigned char>(line[column - 1 + i]))) return false;
  }
  return true;
}

bool IsByte(std::string_view line, std::size_t column, char byte) {
  return line.size() >= column && line[column - 1] == byte;
}

}  // namespace

bool TimeMisread(std::string_view line) {
  if (line.empty()) return false;
  for (std::size_t column : {HoursColumn, MinutesColumn, SecondsColumn, HundredthsColumn}) {
    if (!ColumnsAre(line, column, DigitPairLength, IsDigit)) return true;
  }
  return !IsByte(line, MinutesColumn - 1, ':') || !IsByte(line, SecondsColumn - 1, ':') ||
         !IsByte(line, HundredthsColumn - 1, '.');
}

bool CallsMisread(std::string_view line) {
  if (line.empty()) return false;
  for (std::size_t column : CallColumns) {
    if (!ColumnsAre(line, column, HexFieldLength, IsHexDigit)) return true;
  }
  return false;
}

bool CountTextRefused(std::string_view line) {
  return line.size() >= CountColumn &&
         field_decoding::CountOfText(field_decoding::CountText(line)).errorPosition != 0;
}

}  // namespace velta
