// Decoding of an activity line's fields. Nothing is validated and no line is
// rejected: each field is fixed arithmetic on the bytes at its columns. A
// column beyond the end of a short line reads as '0'; nothing past the line's
// end is ever read.
#pragma once

#include <cstddef>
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
  // so count is 0: a trap of the input (textio/input_traps.h).
  bool countRefused = false;
};

// Decodes every field of the line:
// - time: ElapsedSeconds(line);
// - count: RecordCount(line), with countRefused set when its text is refused;
// - reads, writes, misc: HexWord at columns 44, 49 and 54 when withIo, else 0.
// Never fails and accepts any bytes. Inline in full (below): both passes
// decode every line, each in its own loop.
[[gnu::always_inline]] inline RecordFields DecodeFields(std::string_view line, bool withIo);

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

// 1 for a line of 58 bytes or fewer; otherwise the number ParseNumber reads
// from columns 59-63 (as far as the line reaches), 0 when it refuses the text.
Number RecordCount(std::string_view line);

// True for a line longer than 58 bytes whose bytes from column 59 on are all
// blanks: a count that is not there at all, which a line padded with blanks
// has, and which ParseNumber refuses. Blanks in columns 59-63 with more after
// them are a count in the wrong columns, refused like any other.
bool CountTextBlank(std::string_view line);

namespace field_decoding {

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

}  // namespace field_decoding

inline RecordFields DecodeFields(std::string_view line, bool withIo) {
  using namespace field_decoding;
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
