#include "records/record_fields.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// The bytes of columns 1-57, with '0' standing in for columns beyond the end
// of a short line. A full-length line is used in place, without copying.
class FixedFields {
 public:
  explicit FixedFields(std::string_view line) {
    if (line.size() >= FixedFieldsEnd) {
      bytes_ = line.data();
      return;
    }
    std::memset(padded_, '0', FixedFieldsEnd);
    std::memcpy(padded_, line.data(), line.size());
    bytes_ = padded_;
  }
  unsigned char At(std::size_t column) const {
    return static_cast<unsigned char>(bytes_[column - 1]);
  }

 private:
  const char* bytes_;
  char padded_[FixedFieldsEnd];
};

int HexByteAt(const FixedFields& fields, std::size_t column) {
  return HexValueOfByte[fields.At(column)] * 16 + HexValueOfByte[fields.At(column + 1)];
}

int DecimalPairAt(const FixedFields& fields, std::size_t column) {
  return (fields.At(column) - '0') * 10 + (fields.At(column + 1) - '0');
}

}  // namespace

int HexByte(std::string_view line, std::size_t column) {
  return HexByteAt(FixedFields(line), column);
}

Number HexWord(std::string_view line, std::size_t column) {
  FixedFields fields(line);
  return Number(HexByteAt(fields, column) * 256 + HexByteAt(fields, column + 2));
}

Number DecimalPair(std::string_view line, std::size_t column) {
  return Number(DecimalPairAt(FixedFields(line), column));
}

Number ElapsedSeconds(std::string_view line) {
  FixedFields fields(line);
  // The whole seconds are exact; the hundredths are divided as a Number and
  // added last, so only those two steps round.
  Number hours(DecimalPairAt(fields, HoursColumn));
  Number minutes(DecimalPairAt(fields, MinutesColumn));
  Number seconds(DecimalPairAt(fields, SecondsColumn));
  Number hundredths(DecimalPairAt(fields, HundredthsColumn));
  Number whole = (hours * Number(3600) + minutes * Number(60)) + seconds;
  return whole + hundredths / Number(100);
}

Number RecordCount(std::string_view line) {
  if (line.size() < CountColumn) return Number(1);
  std::size_t length = std::min(CountLength, line.size() - (CountColumn - 1));
  return ParseNumber(line.substr(CountColumn - 1, length)).value;
}

}  // namespace velta
