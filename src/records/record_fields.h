// Decoding of an activity line's fields. No line is rejected: each field is
// fixed arithmetic on the bytes at its columns, whatever they are. A column
// beyond the end of a short line reads as '0'; nothing past the line's end is
// ever read. What the arithmetic misreads is told beside the values: a time
// or a call count that is not in the digits a log writes it in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "number/number.h"
#include "records/field_decoding.h"
#include "records/record_layout.h"

namespace velta {

// The fields of one line that a group sums.
struct RecordFields {
  Number time;
  Number count;
  Number reads;
  Number writes;
  Number misc;
  // The line is longer than 58 bytes and ParseNumber refused its count text,
  // so count is 0: a trap of the input (records/record_traps.h).
  bool countRefused = false;
  // TimeMisread(line): the time's value is not the one its digits would say.
  bool timeMisread = false;
  // withIo and CallsMisread(line).
  bool callsMisread = false;
};

// Decodes every field of the line:
// - time: ElapsedSeconds(line), with timeMisread;
// - count: RecordCount(line), with countRefused set when its text is refused;
// - reads, writes, misc: HexWord at columns 44, 49 and 54 when withIo, else 0,
//   with callsMisread.
// Never fails and accepts any bytes. Inline in full (below): both passes
// decode every line, each in its own loop.
[[gnu::always_inline]] inline RecordFields DecodeFields(std::string_view line, bool withIo);

// DecodeFields for a line that holds every fixed field and whose time and call
// counts are as a log writes them, neither misread; false for any other line,
// with fields not to be used. The way nearly every line of a log is read.
[[gnu::always_inline]] inline bool DecodeWellFormedFields(std::string_view line, bool withIo,
                                                          RecordFields& fields);

// The single fields, each decoded by its rule as written. The program calls
// DecodeFields; these serve a reader of one field and are what the tests hold
// DecodeFields to.

// hours * 3600 + minutes * 60 + seconds + hundredths / 100 from columns 32-42,
// each part (a - '0') * 10 + (b - '0') for the byte codes a, b of its digit
// pair, with no test that they are digits; the separators are not looked at.
Number ElapsedSeconds(std::string_view line);

// Four hex digits from column, the first the highest; each byte upper-cased
// first, and one that is not a hex digit counts 0. 0..65535.
Number HexWord(std::string_view line, std::size_t column);

// DecodeFields's countRefused alone, for a line whose fields are not added.
bool CountTextRefused(std::string_view line);

// True for a line of at least one byte whose time in columns 32-42 is not
// hh:mm:ss.cc: a byte other than a digit in a digit's place, other than ':'
// in columns 34 and 37 or '.' in column 40, or no byte there at all. Its
// value is still ElapsedSeconds's, which reads any byte as a digit.
bool TimeMisread(std::string_view line);

// True for a line of at least one byte whose call counts in columns 44-47,
// 49-52 and 54-57 hold a byte that is not a hex digit (0-9, A-F, a-f), or end
// before column 57. Their values are still HexWord's.
bool CallsMisread(std::string_view line);

// 1 for a line of 58 bytes or fewer; otherwise the number ParseNumber reads
// from columns 59-63 (as far as the line reaches), 0 when it refuses the text.
Number RecordCount(std::string_view line);

// True for a line longer than 58 bytes whose bytes from column 59 on are all
// blanks: a count that is not there at all, which a line padded with blanks
// has, and which ParseNumber refuses. Blanks in columns 59-63 with more after
// them are a count in the wrong columns, refused like any other.
bool CountTextBlank(std::string_view line);

namespace field_decoding {

[[gnu::always_inline]] inline bool FixedFields::DecodeWellFormed(bool withIo,
                                                                 RecordFields& fields) const {
  const WellFormedPairs& pairs = wellFormedPairs;
  const std::uint32_t whole = PairOf(pairs.hours, HoursColumn) +
                              PairOf(pairs.minutes, MinutesColumn) +
                              PairOf(pairs.digits, SecondsColumn);
  const std::uint32_t hundredths = PairOf(pairs.digits, HundredthsColumn);
  std::uint32_t seen = whole | hundredths;
  std::uint32_t reads = 0, writes = 0, misc = 0;
  if (withIo) {
    reads = HexWordOfDigits(ReadsColumn);
    writes = HexWordOfDigits(WritesColumn);
    misc = HexWordOfDigits(MiscColumn);
    seen |= reads | writes | misc;
  }
  if (seen >= FieldValuesBelow || !SeparatorsInPlace()) [[unlikely]]
    return false;
  fields.time = TimeOfParts(static_cast<int>(whole), static_cast<int>(hundredths));
  fields.reads = Number(static_cast<int>(reads));
  fields.writes = Number(static_cast<int>(writes));
  fields.misc = Number(static_cast<int>(misc));
  return true;
}

[[gnu::always_inline]] inline RecordFields DecodeFixedFields(FixedFields fields, bool withIo) {
  RecordFields decoded;
  decoded.time = fields.SecondsByIntegers();
  if (withIo) {
    decoded.reads = fields.HexWordByPairs(ReadsColumn);
    decoded.writes = fields.HexWordByPairs(WritesColumn);
    decoded.misc = fields.HexWordByPairs(MiscColumn);
  }
  return decoded;
}

// The count of the line into decoded.
[[gnu::always_inline]] inline void DecodeCount(std::string_view line, RecordFields& decoded) {
  if (line.size() < CountColumn) {
    decoded.count = Number(1);
    return;
  }
  ParsedNumber count = CountOfText(CountText(line));
  decoded.count = count.value;
  decoded.countRefused = count.errorPosition != 0;
}

// Every field of any line by the rules as written, with what they misread.
// Out of line: a log's lines are well formed.
[[gnu::noinline]] RecordFields DecodeMisreadFields(std::string_view line, bool withIo);

}  // namespace field_decoding

inline bool DecodeWellFormedFields(std::string_view line, bool withIo, RecordFields& fields) {
  using namespace field_decoding;
  if (line.size() < FixedFieldsEnd) [[unlikely]]
    return false;
  if (!FixedFields(line.data()).DecodeWellFormed(withIo, fields)) [[unlikely]]
    return false;
  DecodeCount(line, fields);
  return true;
}

inline RecordFields DecodeFields(std::string_view line, bool withIo) {
  RecordFields fields;
  if (DecodeWellFormedFields(line, withIo, fields)) [[likely]]
    return fields;
  return field_decoding::DecodeMisreadFields(line, withIo);
}

}  // namespace velta
