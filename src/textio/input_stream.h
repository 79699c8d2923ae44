// Reading lines from a handle through a buffer. A line ends at a CR (an LF
// right after it belongs to the line end; a lone LF is an ordinary byte), and
// the byte 1A hex ends the input wherever it stands (line_ends.h).
//
// A failed read request leaves its error number in pendingIoError, one that
// sees a Ctrl-C leaves InterruptPending there; while anything is pending
// every step does nothing. The caller checks after each step (CheckIo).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/block_marks.h"
#include "textio/input_traps.h"
#include "textio/line_ends.h"
#include "textio/pending_io.h"
#include "textio/system_io.h"

namespace velta {

// A line that is read in place, in the buffer, with none of the stream's
// steps: the first of the block's marks from its first byte is its CR, it
// holds 1 to capacity bytes, and a byte follows its line end in the buffer,
// so that AtEnd reads no new block over it. Every other line (one with an
// LF, a tab or another control byte, a byte above 7F as a byte-order mark
// starts with, or the end mark; one that is empty or longer than capacity;
// one near the buffer's end) is read stretch by stretch. This is the one test
// of it, for ReadLine and for InputLines (textio/input_lines.h).
struct LineInPlace {
  // The line from from, when it is one: its CR at stop, and the place after
  // its line end at next.
  [[gnu::always_inline]] static bool Find(const char* buffer, std::size_t end,
                                          const BlockMarks& marks, std::size_t from,
                                          std::size_t capacity, std::size_t& stop,
                                          std::size_t& next) {
    stop = marks.FirstFrom(from);
    // One compare keeps out both an empty line and one longer than capacity.
    if (!(stop + 2 < end && buffer[stop] == CarriageReturn && stop - from - 1 < capacity))
      return false;
    next = stop + (buffer[stop + 1] == LineFeed ? 2 : 1);
    return true;
  }
};

class InputStream {
 public:
  // Reads from handle through a 128-byte opening buffer, from the first line.
  void Attach(SystemHandle handle);
  // Makes storage the buffer; whatever the old buffer held is dropped.
  void UseBuffer(char* storage, std::size_t size);

  // Reads the next line, keeping at most capacity bytes of it; the rest of
  // the line and its line end are passed over. Where the buffer runs dry
  // inside a line, a new read request brings the rest of it; the data
  // running out ends the line. Returns the bytes kept: in the buffer, where
  // the line and its line end lie whole in it with a byte after them, else
  // copied into text, which must hold capacity bytes. Either stays as it is
  // until the next ReadLine; AtEnd leaves it too. At the end of the input,
  // or while something is pending, the line is empty. Each call counts a
  // line, and notes in the traps a byte-order mark at its start, LF bytes
  // that no CR comes right before, a line longer than capacity, an empty
  // line ended by a CR, and a line that the end of the data ends after a
  // byte other than an LF.
  std::string_view ReadLine(char* text, std::size_t capacity);

  // True when the next byte is the end mark or the data is exhausted (which
  // may take a read request). Consumes nothing; false while something is
  // pending from an earlier step. Notes in the traps an input that ends
  // before its first line, and at an end mark whether data follows it, as
  // far as that is known without waiting: a byte after it in the buffer, or
  // on a regular file one more byte to read; on a pipe or socket too after
  // ReadOnAfterEndMark, which reads it to its end.
  bool AtEnd();

  // From now on an end mark on a pipe or socket is followed by reads to the
  // end of the data, whose bytes are only looked for, so that data after the
  // mark is noted wherever it arrives. A terminal is never read on.
  void ReadOnAfterEndMark() { readOnAfterEndMark_ = true; }

  // The bytes that the buffer holds after the line read last, in place: a
  // look at what comes, which consumes nothing. They stay as they are until
  // the next step.
  std::string_view Unread() const {
    return std::string_view(buffer_ + position_, end_ - position_);
  }

  // The lines read so far and the traps met in them.
  const InputTraps& Traps() const { return traps_; }

 private:
  // The lines in place are taken by InputLines, which gives the place and
  // the line count back.
  friend class InputLines;

  static constexpr std::size_t OpeningBufferSize = 128;

  bool ReadBlock();
  bool HaveByte() { return position_ < end_ || ReadBlock(); }
  std::string_view ReadLineByStretches(char* text, std::size_t capacity);
  // What ended a line read stretch by stretch.
  enum class LineStop { CarriageReturn, EndMark, DataEnd };
  void NoteByteOrderMark(const char* text, std::size_t length);
  void NoteLineEnding(LineStop ending, char lastByte);
  void NoteDataEnd();
  void NoteDataAfterEndMark();
  bool DataFollowsEndMark();
  bool ReadPipeToEnd();

  SystemHandle handle_ = -1;
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t position_ = 0;       // the next unread byte
  std::size_t end_ = 0;            // the valid bytes in the buffer
  InputTraps traps_;               // lines read, traps met
  std::uint64_t endMarkLine_ = 0;  // the line a read stopped at the end mark in
  bool endMarkChecked_ = false;    // the end mark's trap has been looked for
  bool readOnAfterEndMark_ = false;
  BlockMarks marks_;  // of the block in the buffer, when held
  char openingBuffer_[OpeningBufferSize] = {};
};

// A log line is read in place (LineInPlace); any other line stretch by
// stretch, which also notes its traps: a line read in place has none. Inline:
// it is the whole of reading a log line.
inline std::string_view InputStream::ReadLine(char* text, std::size_t capacity) {
  const std::size_t from = position_;
  std::size_t stop, next;
  if (pendingIoError == 0 && marks_.Held() &&
      LineInPlace::Find(buffer_, end_, marks_, from, capacity, stop, next)) {
    position_ = next;
    traps_.CountLine();
    return std::string_view(buffer_ + from, stop - from);
  }
  return ReadLineByStretches(text, capacity);
}

}  // namespace velta
