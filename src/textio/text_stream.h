// Buffered text streams on system handles: the only place where the program
// reads or writes bytes. Input lines end at a CR (an LF right after it belongs
// to the line end; a lone LF is an ordinary byte) and the byte 1A hex ends the
// input wherever it stands (line_ends.h). Output lines end with CR LF.
//
// A failed step leaves its error number in pendingIoError, and a read or
// write request that sees a Ctrl-C leaves InterruptPending there; while
// anything is pending every step does nothing. The caller checks after each
// step (CheckIo); the streams never end the program.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/input_traps.h"
#include "textio/line_ends.h"
#include "textio/pending_io.h"
#include "textio/system_io.h"
#include "textio/text_buffer.h"

namespace velta {

inline constexpr std::size_t StreamBufferSize = 10000;

enum class StreamMode { Closed, Input, Output };

// A buffered channel on one handle, for the stream functions below.
class TextStream {
 public:
  // Output: true when every line end writes the buffer out, as on a terminal
  // and on the console.
  bool WritesOutEachLine() const { return lineFlush_; }
  // Output: the bytes waiting in the buffer.
  std::size_t BytesWaiting() const { return mode_ == StreamMode::Output ? position_ : 0; }
  // Input: the lines read so far and the traps met in them (InputTraps).
  const InputTraps& Traps() const { return traps_; }

 private:
  static constexpr std::size_t OpeningBufferSize = 128;
  // Input: the largest block whose marks are kept (MarkBlock), and the words
  // that hold them: one bit more, the mark at the block's end, and a word
  // after it for the two-word look of NextMark.
  static constexpr std::size_t MarkedCapacity = StreamBufferSize;
  static constexpr std::size_t MarkWords = MarkedCapacity / 64 + 2;

  friend void AttachStream(TextStream& stream, SystemHandle handle, StreamMode mode);
  friend void OpenConsole(TextStream& stream);
  friend void SetStreamBuffer(TextStream& stream, char* storage, std::size_t size);
  friend std::string_view ReadLine(TextStream& stream, char* text, std::size_t capacity);
  friend bool AtEnd(TextStream& stream);
  friend char* StartLine(TextStream& stream, char* apart);
  friend void EndLine(TextStream& stream, std::string_view line);
  friend void WriteOut(TextStream& stream);
  friend void NoteTrap(TextStream& stream, TrapKind kind);

  bool Refill();
  void MarkBlock();
  std::size_t NextMark(std::size_t from) const;
  std::size_t NextMarkBeyond(std::size_t from) const;
  std::string_view ReadLineTheGeneralWay(char* text, std::size_t capacity);
  bool HaveByte() { return position_ < end_ || Refill(); }
  std::size_t ReadLineAcrossBuffers(char* text, std::size_t capacity);
  // What ended a line read the general way.
  enum class LineStop { CarriageReturn, EndMark, DataEnd };
  void NoteFirstLine(const char* text, std::size_t length);
  void NoteLineEnding(LineStop ending, char lastByte);
  void NoteEndMark();
  bool DataAfterEndMark();
  void Store(std::string_view bytes);
  void EndLineBuiltApart(std::string_view line);

  SystemHandle handle_ = -1;
  StreamMode mode_ = StreamMode::Closed;
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t position_ = 0;             // input: next unread byte; output: bytes waiting
  std::size_t end_ = 0;                  // input only: valid bytes in the buffer
  bool lineFlush_ = false;               // output: write out at each line end
  bool regularFile_ = false;             // output: a short write means the disk is full
  InputTraps traps_;                     // input: lines read, traps met
  std::uint64_t endMarkLine_ = 0;        // input: the line a read stopped at the end mark in
  bool endMarkChecked_ = false;          // input: the end mark's trap has been looked for
  bool marked_ = false;                  // input: marks_ holds the marks of the block read last
  std::uint64_t marks_[MarkWords] = {};  // input: the bytes of the block that may stop a line
  char openingBuffer_[OpeningBufferSize];
};

extern TextStream inputStream;
extern TextStream outputStream;
// "The console" in this program: standard error, where the banner, the usage
// text and the notes on the input's traps go. A terminal, or a Windows
// console, that a stream writes to is HandleKind::Terminal (system_io.h).
extern TextStream consoleStream;

// Opens inputStream on standard input and outputStream on standard output and
// prepares the process for Ctrl-C and failed requests (textio/system_io.h).
void OpenStandardStreams();

// Opens the console, which is standard error, written out at every line end.
// When it is not open the stream stays closed and pendingIoError holds the
// system's error number for it.
void OpenConsole(TextStream& stream);

// Puts a stream on an open handle with a 128-byte opening buffer. An
// output stream on a terminal is written out at every line end; on anything
// else, /dev/null and other devices included, in whole buffers.
void AttachStream(TextStream& stream, SystemHandle handle, StreamMode mode);

// Makes storage the stream's buffer; whatever the old buffer held is dropped.
void SetStreamBuffer(TextStream& stream, char* storage, std::size_t size);

// Reads the next line, keeping at most capacity bytes of it; the rest of the
// line and its line end are passed over. Where the buffer runs dry inside a
// line, a new read request brings the rest of it; the data running out ends
// the line. Returns the bytes kept: in the stream's buffer, where the line
// and its line end lie whole in it with a byte after them, else copied into
// text, which must hold capacity bytes. Either stays as it is until the next
// ReadLine on the stream; AtEnd leaves it too. At the end of the input, or
// while something is pending, the line is empty. Each call counts a line,
// and notes in the stream's traps a byte-order mark at the start, LF bytes
// that no CR comes right before, a line longer than capacity, an empty line
// ended by a CR, and a line that the end of the data ends after a byte other
// than an LF.
std::string_view ReadLine(TextStream& stream, char* text, std::size_t capacity);

// The first marked byte from from (at most end_, whose mark is always set):
// for a log line, one of the 64 bytes from there, found in two words of marks
// without a loop. One 128-bit shift of the two is a double-word shift
// instruction: six instructions a line fewer than two shifts and an or
// (callgrind, velta -v on velta_loggen --bytes 20M: 59.0 M, 57.0 M).
inline std::size_t TextStream::NextMark(std::size_t from) const {
  std::size_t word = from / 64;
  unsigned shift = from % 64;
  unsigned __int128 pair = static_cast<unsigned __int128>(marks_[word + 1]) << 64 | marks_[word];
  auto window = static_cast<std::uint64_t>(pair >> shift);
  if (window != 0) [[likely]]
    return from + static_cast<std::size_t>(std::countr_zero(window));
  return NextMarkBeyond(from + 64);
}

// A log line is found from the block's marks and read in place: its CR is the
// first marked byte. A line whose first mark is an LF, a tab or another
// control byte, or the end mark, that is empty or longer than capacity, or
// that ends near the buffer's end is read the general way, which also notes
// its traps; a line read here has none but a byte-order mark. Inline: it is
// the whole of reading a log line.
inline std::string_view ReadLine(TextStream& stream, char* text, std::size_t capacity) {
  if (pendingIoError == 0 && stream.marked_) {
    const char* buffer = stream.buffer_;
    const std::size_t from = stream.position_;
    const std::size_t stop = stream.NextMark(from);
    const std::size_t length = stop - from;
    // The byte after the line end is in the buffer, so AtEnd reads no new
    // block over the line.
    // One compare keeps out both an empty line and one longer than capacity.
    if (stop + 2 < stream.end_ && buffer[stop] == CarriageReturn && length - 1 < capacity) {
      stream.position_ = stop + (buffer[stop + 1] == LineFeed ? 2 : 1);
      if (stream.traps_.CountLine()) [[unlikely]]
        stream.NoteFirstLine(buffer + from, length);
      return std::string_view(buffer + from, length);
    }
  }
  return stream.ReadLineTheGeneralWay(text, capacity);
}

// True when the next byte is the end mark or the data is exhausted (which
// may take a read request). Consumes nothing; false while something is
// pending from an earlier step. At an end mark, notes in the stream's traps
// whether data follows it, as far as that is known without waiting: a byte
// after it in the buffer, or on a regular file one more byte to read.
bool AtEnd(TextStream& stream);

// Notes a trap of kind at the line read last from stream: for the traps that
// the fields of a line or the order of groups show.
void NoteTrap(TextStream& stream, TrapKind kind);

// The two halves of WriteLine. StartLine gives where the line is built: the
// buffer's free room when it holds TextBuffer::Capacity bytes and the line
// end, else apart. EndLine ends the line built there.
// Inline, as WriteLine: on a log of new commands, where every line read makes
// a report line, the two out of line cost 1.6 % more instructions (callgrind,
// velta -v over velta_loggen --bytes 20M --singles).
inline char* StartLine(TextStream& stream, char* apart) {
  if (pendingIoError != 0 || stream.mode_ != StreamMode::Output) return apart;
  if (stream.capacity_ - stream.position_ <= TextBuffer::Capacity + 2) return apart;
  return stream.buffer_ + stream.position_;
}

// A line built in the buffer cannot have filled it: StartLine left room for
// the longest line and its CR LF.
inline void EndLine(TextStream& stream, std::string_view line) {
  char* at = stream.buffer_ + stream.position_;
  if (line.data() != at) return stream.EndLineBuiltApart(line);
  at[line.size()] = CarriageReturn;
  at[line.size() + 1] = LineFeed;
  stream.position_ += line.size() + 2;
  if (stream.lineFlush_) WriteOut(stream);
}

// Writes one line and its CR LF: format(TextBuffer&) appends the line's bytes.
// The bytes reach the handle in whole buffers, as if written one by one
// (the line is built in the buffer's free room, or near its end apart and
// copied across); on a terminal and on the console the buffer is written out
// at the line end. Writes nothing while something is pending. Inline where
// lines are written, so that what a format reads of the run's state stays at
// known addresses (callgrind on velta -v over the log of velta_loggen
// --bytes 20M --singles, in the Release build: 335.4 M instructions out of
// line, 331.7 M inline).
template <typename Format>
requires std::invocable<Format&, TextBuffer&>
[[gnu::always_inline]] inline void WriteLine(TextStream& stream, Format&& format) {
  char apart[TextBuffer::Capacity];
  TextBuffer line(StartLine(stream, apart));
  format(line);
  EndLine(stream, line.View());
}

inline void WriteLine(TextStream& stream, std::string_view text) {
  WriteLine(stream, [text](TextBuffer& line) { line.Append(text); });
}

// Hands the waiting bytes to the handle and empties the buffer, whatever
// the outcome. A pipe or device that takes part of a request gets the rest;
// a failure is left in pendingIoError: the system's error number, 101 when
// a regular file stored fewer bytes than it was handed, 102 when a pipe or
// device took none and told no error.
void WriteOut(TextStream& stream);

// Writes bytes straight to standard output, bypassing outputStream, whatever
// is pending, by the same requests as WriteOut; failures are ignored, and a
// handle that takes nothing ends it. For the run-time error line.
void WriteBypassingBuffer(std::string_view bytes);

// Restores the streams and the pending state to their state before the run.
// For tests and fuzzers that run the program more than once in one process.
void ResetStreamsForTesting();

}  // namespace velta
