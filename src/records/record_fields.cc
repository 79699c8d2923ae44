#include "records/record_fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#include "records/record_layout.h"
#include "textio/number_text.h"

namespace velta {

namespace {

// hexDigitValue extended to every byte: upper-cased first, 0 outside the table.
constexpr std::array<std::uint8_t, 256> MakeHexValueOfByte() {
  std::array<std::uint8_t, 256> values{};
  for (int code = 0; code < 256; ++code) {
    int upper = (code >= 'a' && code <= 'z') ? code - ('a' - 'A') : code;
    int index = upper - HexTableFirst;
    if (index >= 0 && index < 24) values[code] = static_cast<std::uint8_t>(hexDigitValue[index]);
  }
  return values;
}
constexpr std::array<std::uint8_t, 256> HexValueOfByte = MakeHexValueOfByte();

// The two bytes at p as one 16-bit index, in the machine's own byte order.
std::uint16_t PairIndex(const char* p) {
  std::uint16_t index;
  std::memcpy(&index, p, 2);
  return index;
}

// HexByte of every pair of bytes, by PairIndex: one 16-bit load and one
// look-up per pair instead of two loads, two look-ups and a shift (24
// instructions fewer a line). Only the entries of real hex digits are touched
// in a run, a few cache lines of the 64 KiB.
constexpr std::array<std::uint8_t, 65536> MakeHexValueOfPair() {
  static_assert(std::endian::native == std::endian::little ||
                std::endian::native == std::endian::big);
  constexpr bool Little = std::endian::native == std::endian::little;
  std::array<std::uint8_t, 65536> values{};
  for (int first = 0; first < 256; ++first) {
    int high = HexValueOfByte[first] * 16;
    for (int second = 0; second < 256; ++second) {
      values[Little ? first + 256 * second : 256 * first + second] =
          static_cast<std::uint8_t>(high + HexValueOfByte[second]);
    }
  }
  return values;
}
constexpr std::array<std::uint8_t, 65536> HexValueOfPair = MakeHexValueOfPair();

// DecimalPair values run from -528 (two NUL bytes) to 2277 (two 0xFF bytes).
constexpr int SmallestPair = -528;
constexpr int LargestPair = 2277;

// pair / 100 for every DecimalPair value: the correctly rounded quotient that
// the Number division gives, looked up instead of divided (the division's
// latency was 13 % of a run).
constexpr std::array<double, LargestPair - SmallestPair + 1> MakeHundredthsInSeconds() {
  std::array<double, LargestPair - SmallestPair + 1> quotients{};
  for (int pair = SmallestPair; pair <= LargestPair; ++pair) {
    quotients[pair - SmallestPair] = static_cast<double>(pair) / 100;
  }
  return quotients;
}
constexpr auto HundredthsInSeconds = MakeHundredthsInSeconds();

// The bytes of columns 1-57 of a line: the line itself when it is that long.
class FixedFields {
 public:
  explicit FixedFields(const char* bytes) : bytes_(bytes) {}
  unsigned char At(std::size_t column) const {
    return static_cast<unsigned char>(bytes_[column - 1]);
  }
  const char* Address(std::size_t column) const { return bytes_ + column - 1; }

 private:
  const char* bytes_;
};

// decode applied to a short line's bytes with '0' standing in for the
// columns beyond its end. Out of line, so that the common full-length line
// is decoded in place with no copy and no stack frame.
template <typename Decode>
[[gnu::noinline]] auto DecodePadded(std::string_view line, Decode decode) {
  char padded[FixedFieldsEnd];
  std::memset(padded, '0', FixedFieldsEnd);
  std::memcpy(padded, line.data(), line.size());
  return decode(FixedFields(padded));
}

template <typename Decode>
auto DecodeLine(std::string_view line, Decode decode) {
  if (line.size() >= FixedFieldsEnd) [[likely]]
    return decode(FixedFields(line.data()));
  return DecodePadded(line, decode);
}

int HexByteAt(const FixedFields& fields, std::size_t column) {
  return HexValueOfPair[PairIndex(fields.Address(column))];
}

int DecimalPairAt(const FixedFields& fields, std::size_t column) {
  return (fields.At(column) - '0') * 10 + (fields.At(column + 1) - '0');
}

// The value of count text made of blanks and then at least one digit, as a
// log writes its counts; ParseNumber reads such text as the same exact whole
// number, at ten times the cost (it was 4 % of a run).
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

namespace {

Number ElapsedSecondsAt(const FixedFields& fields) {
  // The whole seconds lie within +-8.4 million: as Number products and sums
  // they are exact and never leave the range, so integer arithmetic gives the
  // same value without the range checks. The hundredths / 100, within +-22.77
  // and 0 or at least 0.01 in magnitude, comes from the table: a Number
  // division would give the same quotient and its checks would never act.
  // Only that quotient and the last addition round.
  int whole =
      (DecimalPairAt(fields, HoursColumn) * 3600 + DecimalPairAt(fields, MinutesColumn) * 60) +
      DecimalPairAt(fields, SecondsColumn);
  int hundredths = DecimalPairAt(fields, HundredthsColumn);
  return AddLogField(Number(whole), Number(HundredthsInSeconds[hundredths - SmallestPair]));
}

Number HexWordAt(const FixedFields& fields, std::size_t column) {
  return Number(HexByteAt(fields, column) * 256 + HexByteAt(fields, column + 2));
}

}  // namespace

int HexByte(std::string_view line, std::size_t column) {
  return DecodeLine(line,
                    [column](const FixedFields& fields) { return HexByteAt(fields, column); });
}

Number HexWord(std::string_view line, std::size_t column) {
  return DecodeLine(line,
                    [column](const FixedFields& fields) { return HexWordAt(fields, column); });
}

Number DecimalPair(std::string_view line, std::size_t column) {
  return DecodeLine(
      line, [column](const FixedFields& fields) { return Number(DecimalPairAt(fields, column)); });
}

Number ElapsedSeconds(std::string_view line) {
  return DecodeLine(line, [](const FixedFields& fields) { return ElapsedSecondsAt(fields); });
}

RecordFields DecodeFields(std::string_view line, bool withIo) {
  return DecodeLine(line, [withIo](const FixedFields& fields) {
    RecordFields decoded;
    decoded.time = ElapsedSecondsAt(fields);
    if (withIo) {
      decoded.reads = HexWordAt(fields, ReadsColumn);
      decoded.writes = HexWordAt(fields, WritesColumn);
      decoded.misc = HexWordAt(fields, MiscColumn);
    }
    return decoded;
  });
}

namespace {

// Out of line: most lines have no count, and the line's decoding is inlined
// into the accumulation without the frame the number reading needs.
[[gnu::noinline]] Number CountOfText(std::string_view text) {
  if (std::optional<int> runs = BlanksThenDigits(text)) return Number(*runs);
  return ParseNumber(text).value;
}

}  // namespace

Number RecordCount(std::string_view line) {
  if (line.size() < CountColumn) return Number(1);
  std::size_t length = std::min(CountLength, line.size() - (CountColumn - 1));
  return CountOfText(line.substr(CountColumn - 1, length));
}

}  // namespace velta
