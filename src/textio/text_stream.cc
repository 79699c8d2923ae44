#include "textio/text_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "textio/interrupt_signal.h"
#include "textio/line_ends.h"
#include "textio/line_scan.h"
#include "textio/system_io.h"
#include "textio/write_seam.h"

namespace velta {

int pendingIoError = 0;

TextStream inputStream;
TextStream outputStream;
TextStream consoleStream;

namespace {

// The widest scan this CPU has, chosen once.
const MarkMaybeStopsFunction markMaybeStops = ChosenMarkMaybeStops();

}  // namespace

// One read request. Returns false when no byte came: the data is exhausted,
// or the request failed or saw a Ctrl-C and pendingIoError says which. Bytes
// that came are read on; the next request acts on a Ctrl-C that came since.
bool TextStream::Refill() {
  position_ = 0;
  end_ = 0;
  marked_ = false;
  Transfer got;
  do {
    if (InterruptStops(InterruptPoint::Read)) break;
    got = ReadRequest(handle_, buffer_, capacity_);
  } while (got.error == RequestInterrupted);
  if (got.bytes > 0) {
    end_ = got.bytes;
    MarkBlock();
    return true;
  }
  // A Ctrl-C that came while the request waited counts even when the request
  // found the end of the data: the writer of a pipeline that gets the same
  // Ctrl-C may have closed the pipe at that moment, and that end must not end
  // the run as a whole input would.
  if (InterruptStops(InterruptPoint::Read)) {
    pendingIoError = InterruptPending;
  } else if (got.error != 0) {
    pendingIoError = got.error;
  }
  return false;
}

// The marks of the block just read, and one more at its end, where every
// search of the marks stops. A block larger than the marks hold (only a test
// gives a stream such a buffer) has none: its lines are read the general way.
void TextStream::MarkBlock() {
  static_assert(MarkWords * 64 > MarkedCapacity + 64);
  if (end_ > MarkedCapacity) return;
  markMaybeStops(buffer_, end_, marks_);
  marks_[end_ / 64] |= std::uint64_t{1} << (end_ % 64);
  marked_ = true;
}

// NextMark past the 64 bytes it looks at, word by word: from is at most end_.
std::size_t TextStream::NextMarkBeyond(std::size_t from) const {
  std::size_t word = from / 64;
  std::uint64_t bits = marks_[word] >> (from % 64);
  if (bits != 0) return from + static_cast<std::size_t>(std::countr_zero(bits));
  do bits = marks_[++word];
  while (bits == 0);
  return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
}

// A line that may cross the end of the buffer: each stretch of it up to a
// stop or the buffer's end is kept as far as capacity allows and passed over
// beyond that, with a new read request wherever the buffer runs dry. Kept out
// of line so that ReadLine's quick case stays small where lines are read
// (callgrind on velta -v over the log of velta_loggen --bytes 20M, in the
// Release build: 10 % more instructions inlined than out of line). Every
// line with an LF, a tab or another control byte, or longer than capacity,
// comes this way, and so does an empty one, so the traps of such lines are
// counted here only: no stretch holds a CR, so each of its LF bytes is one
// that no CR comes right before.
[[gnu::noinline]] std::size_t TextStream::ReadLineAcrossBuffers(char* text, std::size_t capacity) {
  bool firstLine = traps_.CountLine();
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
  if (lineFeeds != 0) traps_.NoteHere(TrapKind::LineFeedAlone, lineFeeds);
  if (cut) traps_.NoteHere(TrapKind::LongLine);
  if (firstLine) NoteFirstLine(text, length);
  NoteLineEnding(ending, lastByte);
  return length;
}

// An empty line ended by its CR; a line that the end of the data ended
// after a byte of its own, unless that byte is an LF, which the LF trap
// tells of already. A read that failed or saw a Ctrl-C ended no line.
void TextStream::NoteLineEnding(LineStop ending, char lastByte) {
  bool empty = lastByte == CarriageReturn;
  if (ending == LineStop::CarriageReturn && empty) traps_.NoteHere(TrapKind::EmptyLine);
  if (ending == LineStop::DataEnd && !empty && lastByte != LineFeed && pendingIoError == 0)
    traps_.NoteHere(TrapKind::NoLineEnd);
}

// The input's first line starts where a byte-order mark would stand.
void TextStream::NoteFirstLine(const char* text, std::size_t length) {
  constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
  if (std::string_view(text, length).starts_with(ByteOrderMark)) {
    traps_.NoteHere(TrapKind::ByteOrderMark);
  }
}

// Once, at the first end mark that AtEnd meets. The mark stands in the line
// a read stopped at, or else at the start of the next line.
[[gnu::noinline]] void TextStream::NoteEndMark() {
  if (endMarkChecked_) return;
  endMarkChecked_ = true;
  if (!DataAfterEndMark()) return;
  std::uint64_t line = endMarkLine_ != 0 ? endMarkLine_ : traps_.NextLine();
  traps_.Note(TrapKind::DataAfterEndMark, line);
}

// What is known without waiting: a pipe or terminal may bring more only
// later, a regular file answers at once. The byte read is never used, and a
// failed or interrupted request means no data.
bool TextStream::DataAfterEndMark() {
  if (end_ - position_ > 1) return true;
  if (KindOf(handle_) != HandleKind::File) return false;
  char probe;
  return ReadRequest(handle_, &probe, 1).bytes > 0;
}

namespace {

// Hands size bytes to handle, request after request: a pipe or device that
// takes part of a request gets the rest with the next. Returns 0 when every
// byte went, else why not: the system's error number; ErrorShortWrite when a
// regular file stored fewer bytes than it was handed (it is full, and the
// next request would fail or store as little); ErrorWriteTookNothing when a
// pipe or device took none and told no error, which asking again would only
// repeat for ever; InterruptPending when a second Ctrl-C gave up on it.
int HandOverAll(SystemHandle handle, bool regularFile, const char* bytes, std::size_t size) {
  while (size > 0) {
    if (InterruptStops(InterruptPoint::Write)) return InterruptPending;
    Transfer put = writeSeam.request(handle, bytes, size);
    bytes += put.bytes;
    size -= put.bytes;
    if (put.error == RequestInterrupted) continue;
    if (put.error != 0) {
      // A file that takes nothing because the disk or its size limit is full
      // stored fewer bytes than it was handed, like a short write.
      return regularFile && MeansFileFull(put.error) ? ErrorShortWrite : put.error;
    }
    if (size == 0) break;
    if (regularFile) return ErrorShortWrite;
    if (put.bytes == 0) return ErrorWriteTookNothing;
  }
  return 0;
}

}  // namespace

// Bytes into the buffer, written out each time it is full.
void TextStream::Store(std::string_view bytes) {
  if (pendingIoError != 0 || mode_ != StreamMode::Output) return;
  while (!bytes.empty()) {
    std::size_t part = std::min(capacity_ - position_, bytes.size());
    std::memcpy(buffer_ + position_, bytes.data(), part);
    position_ += part;
    bytes.remove_prefix(part);
    if (position_ == capacity_) {
      WriteOut(*this);
      if (pendingIoError != 0) return;
    }
  }
}

void AttachStream(TextStream& stream, SystemHandle handle, StreamMode mode) {
  stream.handle_ = handle;
  stream.mode_ = mode;
  stream.buffer_ = stream.openingBuffer_;
  stream.capacity_ = TextStream::OpeningBufferSize;
  stream.position_ = 0;
  stream.end_ = 0;
  stream.traps_ = InputTraps();
  stream.endMarkLine_ = 0;
  stream.endMarkChecked_ = false;
  stream.marked_ = false;
  // A terminal shows each line as it ends. Any other device, /dev/null
  // included, takes whole buffers like a file or pipe.
  HandleKind kind = mode == StreamMode::Output ? writeSeam.kindOf(handle) : HandleKind::Other;
  stream.lineFlush_ = kind == HandleKind::Terminal;
  stream.regularFile_ = kind == HandleKind::File;
}

void OpenStandardStreams() {
  PrepareProcess();
  AttachStream(inputStream, StandardHandle(StandardChannel::Input), StreamMode::Input);
  AttachStream(outputStream, StandardHandle(StandardChannel::Output), StreamMode::Output);
}

void OpenConsole(TextStream& stream) {
  SystemHandle console = StandardHandle(StandardChannel::Error);
  if (int error = HandleError(console); error != 0) {
    pendingIoError = error;
    stream.mode_ = StreamMode::Closed;
    return;
  }
  AttachStream(stream, console, StreamMode::Output);
  stream.lineFlush_ = true;  // the console is always shown line by line
}

void SetStreamBuffer(TextStream& stream, char* storage, std::size_t size) {
  stream.buffer_ = storage;
  stream.capacity_ = size;
  stream.position_ = 0;
  stream.end_ = 0;
  stream.marked_ = false;
}

std::string_view TextStream::ReadLineTheGeneralWay(char* text, std::size_t capacity) {
  if (pendingIoError != 0) return {};
  return std::string_view(text, ReadLineAcrossBuffers(text, capacity));
}

bool AtEnd(TextStream& stream) {
  if (pendingIoError != 0) return false;
  if (stream.position_ == stream.end_ && !stream.Refill()) return true;
  if (stream.buffer_[stream.position_] != EndMark) return false;
  stream.NoteEndMark();
  return true;
}

void NoteTrap(TextStream& stream, TrapKind kind) { stream.traps_.NoteHere(kind); }

// Near the buffer's end: copied across it, written out where it fills.
void TextStream::EndLineBuiltApart(std::string_view line) {
  Store(line);
  Store("\r\n");
  if (lineFlush_ && pendingIoError == 0) WriteOut(*this);
}

void WriteOut(TextStream& stream) {
  std::size_t waiting = stream.position_;
  stream.position_ = 0;
  if (waiting == 0 || stream.mode_ != StreamMode::Output) return;
  if (int error = HandOverAll(stream.handle_, stream.regularFile_, stream.buffer_, waiting))
    pendingIoError = error;
}

// Its failures are ignored, so whether the handle is a file does not matter:
// each byte the handle takes is one more of the line shown.
void WriteBypassingBuffer(std::string_view bytes) {
  HandOverAll(StandardHandle(StandardChannel::Output), false, bytes.data(), bytes.size());
}

void ResetStreamsForTesting() {
  inputStream = TextStream();
  outputStream = TextStream();
  consoleStream = TextStream();
  pendingIoError = 0;
  interruptCount = 0;
}

}  // namespace velta
