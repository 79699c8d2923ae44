#include "textio/input_stream.h"

#include <algorithm>
#include <cstring>

#include "textio/interrupt_signal.h"
#include "textio/line_scan.h"
#include "textio/request_seam.h"

namespace velta {

void InputStream::Attach(SystemHandle handle) {
  handle_ = handle;
  UseBuffer(openingBuffer_, OpeningBufferSize);
  traps_ = InputTraps();
  endMarkLine_ = 0;
  endMarkChecked_ = false;
}

void InputStream::UseBuffer(char* storage, std::size_t size) {
  buffer_ = storage;
  capacity_ = size;
  position_ = 0;
  end_ = 0;
  marks_.Clear();
}

// One read request. Returns false when no byte came: the data is exhausted,
// or the request failed or saw a Ctrl-C and pendingIoError says which. Bytes
// that came are read on; the next request acts on a Ctrl-C that came since.
bool InputStream::ReadBlock() {
  position_ = 0;
  end_ = 0;
  marks_.Clear();
  Transfer got;
  do {
    if (InterruptStops(InterruptPoint::Read)) break;
    got = requestSeam.read(handle_, buffer_, capacity_);
  } while (got.error == RequestInterrupted);
  if (got.bytes > 0) {
    end_ = got.bytes;
    marks_.Set(buffer_, end_);
    return true;
  }
  // A Ctrl-C that came while the request waited counts even when the request
  // found the end of the data: the writer of a pipeline that gets the same
  // Ctrl-C may have closed the pipe at that moment, and that end must not end
  // the run as a whole input would.
  if (InterruptStops(InterruptPoint::Read)) {
    LeavePending(InterruptPending, IoStream::Input);
  } else if (got.error != 0) {
    LeavePending(got.error, IoStream::Input);
  }
  return false;
}

// A line that may cross the end of the buffer: each stretch of it up to a
// stop or the buffer's end is kept as far as capacity allows and passed over
// beyond that, with a new read request wherever the buffer runs dry. Every
// line with an LF, a tab or another control byte, or longer than capacity,
// comes this way, so the traps of such lines are counted here only: no
// stretch holds a CR, so each of its LF bytes is one that no CR comes right
// before.
std::string_view InputStream::ReadLineByStretches(char* text, std::size_t capacity) {
  if (pendingIoError != 0) return {};
  traps_.CountLine();
  std::size_t length = 0;
  std::uint64_t lineFeeds = 0;
  bool cut = false;
  LineStop ending = LineStop::DataEnd;
  char lastByte = CarriageReturn;  // of the line's bytes; a CR while it has none
  while (HaveByte()) {
    const char* next = buffer_ + position_;
    const char* last = buffer_ + end_;
    const char* stop = FindLineStop(next, last);
    std::size_t stretch = static_cast<std::size_t>(stop - next);
    std::size_t kept = std::min(stretch, capacity - length);
    std::memcpy(text + length, next, kept);
    length += kept;
    cut = cut || kept < stretch;
    lineFeeds += static_cast<std::uint64_t>(std::count(next, stop, LineFeed));
    if (stretch != 0) lastByte = stop[-1];
    position_ += stretch;
    if (stop == last) continue;
    if (*stop == EndMark) {
      endMarkLine_ = traps_.Lines();
      ending = LineStop::EndMark;
      break;
    }
    ++position_;
    if (HaveByte() && buffer_[position_] == LineFeed) ++position_;
    ending = LineStop::CarriageReturn;
    break;
  }
  if (lineFeeds != 0) traps_.NoteHere(StreamTrap::LineFeedAlone, lineFeeds);
  if (cut) {
    traps_.NoteHere(StreamTrap::LongLine);
    traps_.KeptOfLongLine(capacity);
  }
  NoteByteOrderMark(text, length);
  NoteLineEnding(ending, lastByte);
  return std::string_view(text, length);
}

// An empty line ended by its CR; a line that the end of the data ended
// after a byte of its own, unless that byte is an LF, which the LF trap
// tells of already. A read that failed or saw a Ctrl-C ended no line.
void InputStream::NoteLineEnding(LineStop ending, char lastByte) {
  bool empty = lastByte == CarriageReturn;
  if (ending == LineStop::CarriageReturn && empty) traps_.NoteHere(StreamTrap::EmptyLine);
  if (ending == LineStop::DataEnd && !empty && lastByte != LineFeed && pendingIoError == 0)
    traps_.NoteHere(StreamTrap::NoLineEnd);
}

// Every line that starts as a byte-order mark does comes here.
void InputStream::NoteByteOrderMark(const char* text, std::size_t length) {
  if (std::string_view(text, length).starts_with(ByteOrderMark)) {
    traps_.NoteHere(StreamTrap::ByteOrderMark);
  }
}

bool InputStream::AtEnd() {
  if (pendingIoError != 0) return false;
  if (position_ == end_ && !ReadBlock()) {
    NoteDataEnd();
    return true;
  }
  if (buffer_[position_] != EndMark) return false;
  NoteDataAfterEndMark();
  return true;
}

// The data ran out, or a request failed or saw a Ctrl-C, which the check
// after this step ends the run at. Out of line with the end mark's note, so
// that AtEnd, asked after every line, stays small (bench/README.md).
[[gnu::noinline]] void InputStream::NoteDataEnd() {
  if (pendingIoError == 0 && traps_.Lines() == 0) traps_.Note(StreamTrap::EmptyInput, 1);
}

// Once, at the first end mark that AtEnd meets. The mark stands in the line
// a read stopped at, or else at the start of the next line.
[[gnu::noinline]] void InputStream::NoteDataAfterEndMark() {
  if (endMarkChecked_) return;
  endMarkChecked_ = true;
  if (traps_.Lines() == 0) traps_.Note(StreamTrap::EmptyInput, 1);
  if (!DataFollowsEndMark()) return;
  std::uint64_t line = endMarkLine_ != 0 ? endMarkLine_ : traps_.NextLine();
  traps_.Note(StreamTrap::DataAfterEndMark, line);
}

// What is known without waiting: a pipe or terminal may bring more only
// later, a regular file answers at once. The byte read is never used, and a
// failed or interrupted request means no data. A pipe or socket is read to
// its end only when asked (ReadOnAfterEndMark), also when data after the mark
// is in the buffer already, so that its writer never meets a closed pipe.
bool InputStream::DataFollowsEndMark() {
  const bool inBuffer = end_ - position_ > 1;
  switch (requestSeam.kindOf(handle_)) {
    case HandleKind::File: {
      char probe;
      return inBuffer || requestSeam.read(handle_, &probe, 1).bytes > 0;
    }
    case HandleKind::Other:
      if (!readOnAfterEndMark_) return inBuffer;
      return ReadPipeToEnd() || inBuffer;
    default:
      return inBuffer;
  }
}

// Reads the pipe to the end of its data into a scratch block, never into the
// buffer, whose bytes may hold the line read last; true when any byte came.
// A failed request is an error of the input as any other, and a Ctrl-C while
// it waits ends the run as at any read: either is left pending for the check
// after AtEnd.
bool InputStream::ReadPipeToEnd() {
  char scratch[4096];
  bool any = false;
  for (;;) {
    Transfer got;
    if (!InterruptStops(InterruptPoint::Read))
      got = requestSeam.read(handle_, scratch, sizeof scratch);
    if (got.bytes > 0) {
      any = true;
      continue;
    }
    // As in ReadBlock: a Ctrl-C while the request waited counts, whatever it
    // brought.
    if (InterruptStops(InterruptPoint::Read)) {
      LeavePending(InterruptPending, IoStream::Input);
    } else if (got.error == RequestInterrupted) {
      continue;
    } else if (got.error != 0) {
      LeavePending(got.error, IoStream::Input);
    }
    return any;
  }
}

}  // namespace velta
