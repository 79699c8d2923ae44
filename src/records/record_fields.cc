#include "records/record_fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#include "number/number_text.h"
#include "records/record_layout.h"

namespace velta {

using detail::FixedFields;

namespace {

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
}  // namespace

const std::array<std::uint8_t, 65536> detail::HexValueOfPair = MakeHexValueOfPair();

namespace {

using detail::LargestPair;
using detail::SmallestPair;

constexpr std::array<double, LargestPair - SmallestPair + 1> MakeHundredthsInSeconds() {
  std::array<double, LargestPair - SmallestPair + 1> quotients{};
  for (int pair = SmallestPair; pair <= LargestPair; ++pair) {
    quotients[pair - SmallestPair] = static_cast<double>(pair) / 100;
  }
  return quotients;
}
}  // namespace

const std::array<double, detail::LargestPair - detail::SmallestPair + 1>
    detail::HundredthsInSeconds = MakeHundredthsInSeconds();

namespace {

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

int HexByte(std::string_view line, std::size_t column) {
  return DecodeLine(
      line, [column](const FixedFields& fields) { return detail::HexByteAt(fields, column); });
}

Number HexWord(std::string_view line, std::size_t column) {
  return DecodeLine(
      line, [column](const FixedFields& fields) { return detail::HexWordAt(fields, column); });
}

Number DecimalPair(std::string_view line, std::size_t column) {
  return DecodeLine(line, [column](const FixedFields& fields) {
    return Number(detail::DecimalPairAt(fields, column));
  });
}

RecordFields detail::DecodeShortLineFields(std::string_view line, bool withIo) {
  return DecodePadded(
      line, [withIo](const FixedFields& fields) { return DecodeFieldsAt(fields, withIo); });
}

Number ElapsedSeconds(std::string_view line) {
  return DecodeLine(line,
                    [](const FixedFields& fields) { return detail::ElapsedSecondsAt(fields); });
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
