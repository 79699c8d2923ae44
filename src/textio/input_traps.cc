/*
 * Turns the tally of one kind of input trap into a single console note. StreamTrapWords picks the
 * fixed words for a kind and, for long lines, puts in a number held by the InputTraps it is given.
 * FormatTrapNote joins such words with a tally and appends the result to the caller's buffer.
 * Neither function changes a tally.
 */
#include "textio/input_traps.h"

#include <string_view>

namespace velta {

namespace {

// The remedies are commands a user can run as shown.
constexpr TrapWords lineFeedWords = {
    {"LF byte without a CR before it"},
    {"LF bytes without a CR before them"},
    {"only a CR ends a line, so LF line ends make one long line; convert them with "
     "sed 's/\\r*$/\\r/'"}};
// The empty second entry makes FormatTrapNote leave out the count and the line; any text there
// would bring both back.
constexpr TrapWords emptyInputWords = {
    {"the log holds no line"},
    {},
    {"it is empty, or its first byte is an end mark (1A hex), so the report has no group; a "
     "copy or a rotation of the log may have failed"}};
constexpr TrapWords byteOrderMarkWords = {
    {"UTF-8 byte-order mark"},
    {"UTF-8 byte-order marks"},
    {"its 3 bytes start the key of its line, as where a log saved by an editor starts or was "
     "joined to others; remove them all with sed 's/^\\xEF\\xBB\\xBF//'"}};
// The order of the two sed steps matters: the first leaves exactly one CR on every line, so the
// second can find an empty line as a lone CR, even one that had no CR or two.
constexpr TrapWords emptyLineWords = {
    {"empty line"},
    {"empty lines"},
    {"each is read as one run of a command with no name; CR CR LF line ends (from ssh -tt, or a "
     "line-end conversion run twice) make one after every line; mend the line ends and drop "
     "empty lines with sed -e 's/\\r*$/\\r/' -e '/^\\r$/d'"}};
constexpr TrapWords noLineEndWords = {
    {"last line without a line end"},
    {"lines that the end of the data ended without a line end"},
    {"the log may still be being written, or was cut short, and such a line may be part of a "
     "record only; read the log again once it is complete, or leave the line out with sed '$d'"}};
// The bytes kept of a line are filled in from the stream's tally.
constexpr TrapWords longLineWords = {{"line longer than {} bytes"},
                                     {"lines longer than {} bytes"},
                                     {"only the first {} bytes of a line are read"}};
// tr takes the byte in octal: 032 is 3 * 8 + 2 = 26, which is 1A hex.
constexpr TrapWords endMarkWords = {{"end mark (byte 1A hex) with data after it"},
                                    {"end marks (byte 1A hex) with data after them"},
                                    {"reading stops at an end mark; remove it with tr -d '\\032'"}};

}  // namespace

// The words of kind, with the numbers that traps knows.
TrapWords StreamTrapWords(StreamTrap kind, const InputTraps& traps) {
  switch (kind) {
    case StreamTrap::EmptyInput:
      return emptyInputWords;
    case StreamTrap::LineFeedAlone:
      return lineFeedWords;
    case StreamTrap::ByteOrderMark:
      return byteOrderMarkWords;
    case StreamTrap::EmptyLine:
      return emptyLineWords;
    case StreamTrap::LongLine: {
      TrapWords words = longLineWords;
      // All three texts have a {} for the size, so each gets the number; the change is made in a
      // local copy because the table is constant.
      for (FilledWords* filled : {&words.one, &words.many, &words.advice})
        filled->numbers[0] = traps.KeptOfLongLine();
      return words;
    }
    case StreamTrap::DataAfterEndMark:
      return endMarkWords;
    case StreamTrap::NoLineEnd:
      return noLineEndWords;
  }
  // Reached only if kind holds a value outside the enum, as every case above returns; without it
  // the function would run off its end.
  return noLineEndWords;
}

void FormatTrapNote(TextBuffer& out, const TrapWords& words, const TrapTally& tally) {
  out.Append("velta: ");
  if (words.many.text.empty()) {
    AppendFilled(out, words.one);
    out.Append(": ");
    AppendFilled(out, words.advice);
    return;
  }
  AppendWhole(out, tally.places);
  out.Append(' ');
  AppendFilled(out, tally.places == 1 ? words.one : words.many);
  if (!words.lineless) {
    out.Append(tally.places == 1 ? ", at line " : ", the first at line ");
    AppendWhole(out, tally.firstLine);
  }
  out.Append(": ");
  AppendFilled(out, words.advice);
}

}  // namespace velta
