// Building report lines in a buffer and writing them to a handle in whole
// buffers. Output lines end with CR LF, or with the line end a stream is
// given (SetLineEnd).
//
// A failed write leaves its error number in pendingIoError, a write request
// that a second Ctrl-C gives up leaves InterruptPending there; while anything
// is pending every step does nothing. The caller checks after each step
// (CheckIo).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "number/text_buffer.h"
#include "textio/line_ends.h"
#include "textio/pending_io.h"
#include "textio/system_io.h"

namespace velta {

// Where the buffer is written out at every line end rather than when full.
enum class LineEndWriteOut {
  OnTerminal,  // on a terminal only; anything else, /dev/null included, takes whole buffers
  Always,      // whatever the handle, as the console is
};

class OutputStream {
 public:
  // Writes to handle through an opening buffer that holds the longest line
  // and its line end (OpeningBufferSize); a failure is left pending as name's.
  void Attach(SystemHandle handle, LineEndWriteOut atLineEnd = LineEndWriteOut::OnTerminal,
              IoStream name = IoStream::Output);
  // Writes nothing until attached again.
  void Close() { open_ = false; }
  // Makes storage the buffer; whatever the old buffer held is dropped.
  void UseBuffer(char* storage, std::size_t size);

  // The line end of every line written from now on: CR LF, as a stream
  // starts, or LF alone.
  void SetLineEnd(LineEnd end);

  // The two halves of WriteLine. StartLine gives where the line is built:
  // the buffer's free room when it holds TextBuffer::Capacity bytes and the
  // line end, else apart. EndLine ends the line built there. Both inline,
  // where report lines are written (bench/README.md).
  char* StartLine(char* apart);
  void EndLine(std::string_view line);

  // Hands the waiting bytes to the handle and empties the buffer, whatever
  // the outcome. A pipe or device that takes part of a request gets the
  // rest; a failure is left in pendingIoError: the system's error number,
  // 101 when a regular file stored fewer bytes than it was handed, 102 when
  // a pipe or device took none and told no error.
  void WriteOut();

  // True when every line end writes the buffer out.
  bool WritesOutEachLine() const { return everyLine_; }
  // The bytes waiting in the buffer.
  std::size_t BytesWaiting() const { return open_ ? position_ : 0; }

 private:
  // Room for the longest line and its line end, so that a line is built in
  // place: on the console, which is written out at each line end, every line
  // (a note or an error's words of some 300 bytes) then reaches the system in
  // one write request, and runs that share one standard error never tear one
  // another's lines.
  static constexpr std::size_t OpeningBufferSize = 1024;
  static_assert(OpeningBufferSize > TextBuffer::Capacity + 2, "StartLine builds lines in place");

  void StoreLine(std::string_view line);
  void StoreBytes(std::string_view bytes);

  SystemHandle handle_ = -1;
  IoStream name_ = IoStream::Output;
  bool open_ = false;
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t position_ = 0;  // the bytes waiting
  bool everyLine_ = false;    // written out at each line end
  bool regularFile_ = false;  // a short write means the disk is full
  // The line end; after an LF alone, a byte that is not counted.
  char lineEnd_[2] = {CarriageReturn, LineFeed};
  std::uint8_t lineEndLength_ = 2;
  char openingBuffer_[OpeningBufferSize] = {};
};

inline char* OutputStream::StartLine(char* apart) {
  if (pendingIoError != 0 || !open_) return apart;
  if (capacity_ - position_ <= TextBuffer::Capacity + 2) return apart;
  return buffer_ + position_;
}

// A line built in the buffer cannot have filled it: StartLine left room for
// the longest line and its CR LF. Both bytes of the line end are stored and
// only its length counted, so that an LF alone costs no test.
inline void OutputStream::EndLine(std::string_view line) {
  char* at = buffer_ + position_;
  if (line.data() != at) return StoreLine(line);
  std::memcpy(at + line.size(), lineEnd_, sizeof lineEnd_);
  position_ += line.size() + lineEndLength_;
  if (everyLine_) WriteOut();
}

// Writes one line and its line end: format(TextBuffer&) appends the line's bytes.
// The bytes reach the handle in whole buffers, as if written one by one
// (the line is built in the buffer's free room, or near its end apart and
// copied across); on a terminal and on the console the buffer is written out
// at the line end. Writes nothing while something is pending. Inline where
// lines are written, so that what a format reads of the run's state stays at
// known addresses (bench/README.md).
template <typename Format>
requires std::invocable<Format&, TextBuffer&>
[[gnu::always_inline]] inline void WriteLine(OutputStream& stream, Format&& format) {
  char apart[TextBuffer::Capacity];
  TextBuffer line(stream.StartLine(apart));
  format(line);
  stream.EndLine(line.View());
}

inline void WriteLine(OutputStream& stream, std::string_view text) {
  WriteLine(stream, [text](TextBuffer& line) { line.Append(text); });
}

// Writes bytes straight to standard output, bypassing outputStream, whatever
// is pending, by the same requests as WriteOut; failures are ignored, and a
// handle that takes nothing ends it. For the run-time error line.
void WriteBypassingBuffer(std::string_view bytes);

}  // namespace velta
