// The input line rules read one byte at a time, for the tests and fuzzers
// that hold the stream's line reading to them: a line ends at a CR, an LF
// right after it belongs to the line end, the end mark (1A hex) or the end of
// the data ends the input, and only the first capacity bytes of a line are
// kept. The traps of the lines are tallied as the stream tallies them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textio/input_traps.h"
#include "textio/line_ends.h"

namespace velta::testing {

struct PlainReading {
  std::vector<std::string> lines;
  // The line count, LFs alone, a byte-order mark, long lines, empty lines and
  // a line that the end of the data ends.
  InputTraps traps;
};

class PlainReader {
 public:
  PlainReader(std::string_view data, std::size_t capacity) : data_(data), capacity_(capacity) {}

  bool AtEnd() const { return Next() == EndMark; }

  // As the driver reads: while not at the end, read a line.
  PlainReading ReadAll() {
    PlainReading reading;
    while (!AtEnd()) reading.lines.push_back(ReadLine(reading.traps));
    if (reading.lines.empty()) reading.traps.Note(StreamTrap::EmptyInput, 1);
    return reading;
  }

 private:
  std::string ReadLine(InputTraps& traps) {
    traps.CountLine();
    std::string text;
    std::uint64_t lineFeeds = 0;
    bool cut = false;
    std::size_t bytes = 0;
    bool endedByCr = false;
    for (;;) {
      char next = Next();
      if (next == EndMark) break;
      ++at_;
      if (next == CarriageReturn) {
        if (Next() == LineFeed) ++at_;
        endedByCr = true;
        break;
      }
      ++bytes;
      if (next == LineFeed) ++lineFeeds;
      if (text.size() < capacity_) {
        text += next;
      } else {
        cut = true;
      }
    }
    if (lineFeeds != 0) traps.NoteHere(StreamTrap::LineFeedAlone, lineFeeds);
    if (cut) traps.NoteHere(StreamTrap::LongLine);
    if (text.starts_with("\xEF\xBB\xBF")) traps.NoteHere(StreamTrap::ByteOrderMark);
    if (endedByCr && bytes == 0) traps.NoteHere(StreamTrap::EmptyLine);
    bool dataEnd = at_ == data_.size() && !endedByCr;
    if (dataEnd && bytes != 0 && data_.back() != LineFeed) traps.NoteHere(StreamTrap::NoLineEnd);
    return text;
  }

  char Next() const { return at_ < data_.size() ? data_[at_] : EndMark; }

  std::string_view data_;
  std::size_t capacity_;
  std::size_t at_ = 0;
};

}  // namespace velta::testing
