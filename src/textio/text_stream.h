// Buffered text streams on file descriptors: the only place where the program
// reads or writes bytes. Input lines end at a CR (an LF right after it belongs
// to the line end; a lone LF is an ordinary byte) and the byte 1A hex ends the
// input wherever it stands (line_ends.h). Output lines end with CR LF.
#pragma once

#include <cstddef>
#include <string_view>

#include "textio/line_ends.h"
#include "textio/pending_io.h"

namespace velta {

inline constexpr std::size_t StreamBufferSize = 10000;
inline constexpr std::size_t OpeningBufferSize = 128;

enum class StreamMode { Closed, Input, Output };

struct TextStream {
  int handle = -1;
  StreamMode mode = StreamMode::Closed;
  char* buffer = nullptr;
  std::size_t capacity = 0;
  std::size_t position = 0;  // input: next unread byte; output: bytes waiting
  std::size_t end = 0;       // input only: valid bytes in the buffer
  bool lineFlush = false;    // output to a character device: write out at each line end
  bool regularFile = false;  // a short write to a regular file means the disk is full
  char openingBuffer[OpeningBufferSize];
};

extern TextStream inputStream;
extern TextStream outputStream;
extern TextStream consoleStream;

// Opens inputStream on fd 0 and outputStream on fd 1 and installs the signal
// dispositions of the run (Ctrl-C ends it with exit code 255; SIGPIPE and
// SIGXFSZ are ignored so that their failures come back as error numbers).
void OpenStandardStreams();

// Opens the console, which is standard error. When fd 2 is not open the
// stream stays closed and pendingIoError holds the error number (EBADF).
void OpenConsole(TextStream& stream);

// Puts a stream on an open descriptor with its 128-byte opening buffer.
void AttachStream(TextStream& stream, int handle, StreamMode mode);

// Makes storage the stream's buffer; whatever the old buffer held is dropped.
void SetStreamBuffer(TextStream& stream, char* storage, std::size_t size);

// ReadLine for every line its inline part below leaves: lines that cross the
// buffer's end, long or short lines, an end mark, a pending error.
std::size_t ReadLineInGeneral(TextStream& stream, char* text, std::size_t capacity);

// Reads the next line into text, keeping at most capacity bytes; the rest of
// the line and its line end are passed over. Returns the length kept; at the
// end of the input the text is empty. text must hold capacity bytes: bytes
// after the returned length may be overwritten.
//
// Inline for a log line: its CR among the next 64 bytes, the byte after it in
// the buffer, and room for 64 bytes in text. The 64 bytes are loaded once,
// tested, and stored in four disjoint moves: overlapping moves made the
// decoders' loads of the line's bytes wait for the stores (5 % of a run).
[[gnu::always_inline]] inline std::size_t ReadLine(TextStream& stream, char* text,
                                                   std::size_t capacity) {
#if defined(__SSE2__)
  const char* next = stream.buffer + stream.position;
  if (pendingIoError == 0 && stream.end - stream.position > 64 && capacity >= 64) {
    Block64 block = LoadBlock64(next);
    unsigned offset = FirstPossibleStop(block);
    if (offset != 64 && next[offset] == CarriageReturn) {
      StoreBlock64(text, block);
      stream.position += offset + (next[offset + 1] == LineFeed ? 2 : 1);
      return offset;
    }
  }
#endif
  return ReadLineInGeneral(stream, text, capacity);
}

// AtEnd for a stream whose buffer is used up: makes the read request.
bool AtEndAfterRead(TextStream& stream);

// True when the next byte is the end mark or the data is exhausted. Consumes
// nothing; false while an error is pending. Inline: it is asked before every
// line.
[[gnu::always_inline]] inline bool AtEnd(TextStream& stream) {
  if (pendingIoError != 0) return false;
  if (stream.position < stream.end) return stream.buffer[stream.position] == EndMark;
  return AtEndAfterRead(stream);
}

void WriteText(TextStream& stream, std::string_view text);
void WriteChar(TextStream& stream, char c);
// CR LF; on a character device the buffer is then written out.
void WriteLineEnd(TextStream& stream);
// WriteText(text) and WriteLineEnd: the same bytes and write-outs, and for a
// line that fits in the buffer one copy instead of two calls.
void WriteLine(TextStream& stream, std::string_view text);

// Where a line of up to size bytes can be put straight into the buffer, with
// room for its line end to spare, or null. CommitLine then ends the line of
// length bytes put there as WriteLine would have written it, with no copy.
char* LineRoom(TextStream& stream, std::size_t size);
void CommitLine(TextStream& stream, std::size_t length);
// Hands the waiting bytes to the descriptor and empties the buffer, whatever
// the outcome; a failure is left in pendingIoError.
void WriteOut(TextStream& stream);

// Writes bytes straight to standard output, bypassing outputStream, whatever
// is pending; failures are ignored. For the run-time error line.
void WriteBypassingBuffer(std::string_view bytes);

// Restores the streams and the pending error to their state before the run.
// For tests and fuzzers that run the program more than once in one process.
void ResetStreamsForTesting();

}  // namespace velta
