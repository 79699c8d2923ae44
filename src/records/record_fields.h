// Decoding of an activity line's fields. Nothing is validated and no line is
// rejected: each field is fixed arithmetic on the bytes at its columns. A
// column beyond the end of a short line reads as '0'; nothing past the line's
// end is ever read.
#pragma once

#include <cstddef>
#include <string_view>

#include "number/number.h"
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
// Never fails and accepts any bytes.
RecordFields DecodeFields(std::string_view line, bool withIo);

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

// Columns 14-31 of the line, as far as it reaches: the text a summary line
// carries unread.
inline std::string_view CarriedText(std::string_view line) {
  if (line.size() < CarriedColumn) return {};
  return line.substr(CarriedColumn - 1, CarriedLength);
}

// 1 for a line of 58 bytes or fewer; otherwise the number ParseNumber reads
// from columns 59-63 (as far as the line reaches), 0 when it refuses the text.
Number RecordCount(std::string_view line);

// True for a line longer than 58 bytes whose columns 59-63 (as far as it
// reaches) hold only blanks: a count that is not there at all, which a line
// padded with blanks has, and which ParseNumber refuses.
bool CountTextBlank(std::string_view line);

}  // namespace velta
