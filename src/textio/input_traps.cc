#include "textio/input_traps.h"

#include <string_view>

namespace velta {

namespace {

// What a note says of one kind: the thing counted, once and more than once,
// and what it does to the report with what to do about it.
struct TrapWords {
  std::string_view one;
  std::string_view many;
  std::string_view advice;
};

// Indexed by TrapKind. The remedies are commands a user can run as shown.
constexpr TrapWords trapWords[TrapKindCount] = {
    {"group whose key sorts below the key before it",
     "groups whose key sorts below the key before them",
     "the log is not sorted, and a command whose lines stand apart is reported in several "
     "groups; sort it with LC_ALL=C sort -s -t '\\0' -k1.1,1.12 or read it with -u"},
    {"LF byte without a CR before it", "LF bytes without a CR before them",
     "only a CR ends a line, so LF line ends make one long line; convert them with "
     "sed 's/\\r*$/\\r/'"},
    {"UTF-8 byte-order mark", "UTF-8 byte-order marks",
     "its 3 bytes start the first key; remove it with sed '1s/^\\xEF\\xBB\\xBF//'"},
    {"line with a run count that is not a number", "lines with a run count that is not a number",
     "such a line counts 0 runs; a blank or tab after the count in columns 59-63 is the usual "
     "cause"},
    {"line whose run count columns 59-63 hold only blanks",
     "lines whose run count columns 59-63 hold only blanks",
     "such a line has no count and counts 0 runs, as if its command had not run; strip the "
     "blanks before the CR with sed 's/ *\\r$/\\r/'"},
    {"empty line", "empty lines",
     "each is read as one run of a command with no name; CR CR LF line ends (from ssh -tt, or a "
     "line-end conversion run twice) make one after every line; mend the line ends and drop "
     "empty lines with sed -e 's/\\r*$/\\r/' -e '/^\\r$/d'"},
    {"line longer than 80 bytes", "lines longer than 80 bytes",
     "only the first 80 bytes of a line are read"},
    {"end mark (byte 1A hex) with data after it", "end marks (byte 1A hex) with data after them",
     "reading stops at an end mark; remove it with tr -d '\\032'"},
    {"last line without a line end", "lines that the end of the data ended without a line end",
     "the log may still be being written, or was cut short, and such a line may be part of a "
     "record only; read the log again once it is complete, or leave the line out with sed '$d'"},
};

void AppendCount(TextBuffer& out, std::uint64_t value) {
  char digits[20];
  std::size_t length = 0;
  do {
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (length > 0) out.Append(digits[--length]);
}

}  // namespace

void FormatTrapNote(TextBuffer& out, TrapKind kind, const TrapTally& tally) {
  const TrapWords& words = trapWords[static_cast<std::size_t>(kind)];
  out.Append("velta: ");
  AppendCount(out, tally.places);
  out.Append(' ');
  if (tally.places == 1) {
    out.Append(words.one);
    out.Append(", at line ");
  } else {
    out.Append(words.many);
    out.Append(", the first at line ");
  }
  AppendCount(out, tally.firstLine);
  out.Append(": ");
  out.Append(words.advice);
}

}  // namespace velta
