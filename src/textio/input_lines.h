// The lines of the input one after another, for a pass over all of them. The
// lines that a block holds whole are taken in place (LineInPlace), with none
// of the stream's steps or checks; any other line, and the end of the input,
// come from the stream's own AtEnd and ReadLine, as a line read one at a time
// would. While the lines are taken, the place in the buffer and the lines
// taken since the stream last had them are kept here, where a loop keeps them
// in registers; they go back to the stream before it is asked for a step or
// a line number, and when the lines end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/block_marks.h"
#include "textio/input_stream.h"
#include "textio/input_traps.h"
#include "textio/pending_io.h"

namespace velta {

// The stream step after which Next gave no line: the first look at the end
// and the first line, or those after a line.
enum class InputStep : std::uint8_t { FirstAtEnd, FirstReadLine, NextAtEnd, NextReadLine };

class InputLines {
 public:
  // The lines of stream from where it stands, each of at most capacity bytes
  // kept; a line that is not in place is copied into text, which holds
  // capacity bytes. Inline in full, as a local of the loop that takes the
  // lines, which then keeps their place in registers: it must not be handed
  // to a function that is not inlined.
  [[gnu::always_inline]] InputLines(InputStream& stream, char* text, std::size_t capacity)
      : stream_(stream), text_(text), capacity_(capacity), started_(stream.traps_.Lines() != 0) {
    TakeBlock();
  }
  [[gnu::always_inline]] ~InputLines() { GiveBack(); }
  InputLines(const InputLines&) = delete;
  InputLines& operator=(const InputLines&) = delete;

  // The next line, true; or false at the end of the input, or where a step
  // left something pending, which the check after LastStep tells. A line
  // stays as it is until the next call, also over the look at the end that
  // follows it.
  [[gnu::always_inline]] bool Next(std::string_view& line) {
    std::size_t stop, next;
    if (LineInPlace::Find(buffer_, end_, *marks_, position_, capacity_, stop, next)) [[likely]] {
      line = std::string_view(buffer_ + position_, stop - position_);
      position_ = next;
      ++taken_;
      return true;
    }
    return NextFromStream(line);
  }

  // The step that ended the lines, for the check after it.
  InputStep LastStep() const { return lastStep_; }

  // The number of the line given last, for a note on a trap that it showed.
  [[gnu::always_inline]] std::uint64_t LineNumber() {
    GiveBack();
    return stream_.Traps().Lines();
  }

  // The bytes that the buffer holds after the line given last, in place.
  std::string_view Unread() const {
    if (taken_ == 0) return stream_.Unread();
    return std::string_view(buffer_ + position_, end_ - position_);
  }

  // The lines given so far, and the traps of the input.
  const InputTraps& Traps() {
    GiveBack();
    return stream_.Traps();
  }

 private:
  // What the stream's own steps gave: a line and the block it stands in, or
  // none, and the step they ended at.
  struct FromStream {
    bool given;
    InputStep step;
    std::string_view line;
    const char* buffer;
    std::size_t position;
    std::size_t end;
    const BlockMarks* marks;
  };
  // The stream's own steps, AtEnd and then ReadLine, and the block after
  // them. Out of line, and given nothing of the object, so that the loop
  // that takes the lines keeps their place in registers: once a block, and
  // at every line not in place.
  [[gnu::noinline]] static FromStream ReadFromStream(InputStream& stream, char* text,
                                                     std::size_t capacity, bool started);

  [[gnu::always_inline]] bool NextFromStream(std::string_view& line) {
    GiveBack();
    const FromStream got = ReadFromStream(stream_, text_, capacity_, started_);
    lastStep_ = got.step;
    if (!got.given) return false;
    line = got.line;
    started_ = true;
    buffer_ = got.buffer;
    position_ = got.position;
    end_ = got.end;
    marks_ = got.marks;
    return true;
  }

  // The stream's place and the lines taken since it had them.
  [[gnu::always_inline]] void GiveBack() {
    if (taken_ == 0) return;
    stream_.position_ = position_;
    stream_.traps_.CountLines(taken_);
    taken_ = 0;
  }

  // The stream's block, as the stream holds it now; none to take in place
  // without its marks.
  [[gnu::always_inline]] void TakeBlock() {
    buffer_ = stream_.buffer_;
    const bool held = stream_.marks_.Held();
    position_ = held ? stream_.position_ : 0;
    end_ = held ? stream_.end_ : 0;
    marks_ = held ? &stream_.marks_ : &BlockMarks::OfEmptyBlock();
  }

  InputStream& stream_;
  char* text_;
  std::size_t capacity_;
  const char* buffer_ = nullptr;
  std::size_t position_ = 0;
  // 0, with an empty block's marks, where the stream holds no marks and none
  // is taken.
  std::size_t end_ = 0;
  const BlockMarks* marks_ = nullptr;
  std::uint64_t taken_ = 0;
  InputStep lastStep_ = InputStep::FirstAtEnd;
  bool started_;
};

}  // namespace velta
