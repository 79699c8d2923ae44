#include "textio/text_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "textio/interrupt_signal.h"
#include "textio/short_copy.h"

namespace velta {

int pendingIoError = 0;

TextStream inputStream;
TextStream outputStream;
TextStream consoleStream;

namespace {

// The first CR or end mark in [p, e), or e. Both bytes are looked for in one
// pass. A log line with its CR LF is about 60 bytes, so 64 bytes are tested
// per step: one step finds most line ends (ReadLine from 111 to 86
// instructions a line on a 20 MB log, against 16 bytes a step).
const char* FindCrOrEndMark(const char* p, const char* e) {
#if defined(__SSE2__)
  while (e - p >= 64) {
    if (unsigned offset = FirstStop(LoadBlock64(p)); offset != 64) return p + offset;
    p += 64;
  }
  while (e - p >= 16) {
    unsigned hits = CrOrEndMarkBits(p);
    if (hits != 0) return p + std::countr_zero(hits);
    p += 16;
  }
#endif
  while (p < e && *p != CarriageReturn && *p != EndMark) ++p;
  return p;
}

// Above this size memcpy is the faster copy.
constexpr std::size_t ShortCopyLimit = 256;

bool IsCharacterDevice(int handle) {
  struct stat info;
  return fstat(handle, &info) == 0 && S_ISCHR(info.st_mode);
}

bool IsRegularFile(int handle) {
  struct stat info;
  return fstat(handle, &info) == 0 && S_ISREG(info.st_mode);
}

// One read request. Returns false when no byte came: the data is exhausted,
// or the request failed or saw a Ctrl-C and pendingIoError says which.
bool Refill(TextStream& stream) {
  stream.position = 0;
  stream.end = 0;
  ssize_t got = 0;
  do {
    if (interruptRequested != 0) break;
    got = read(stream.handle, stream.buffer, stream.capacity);
  } while (got < 0 && errno == EINTR);
  // A Ctrl-C that came while the request waited counts whatever the request
  // returned: the writer of a pipeline that gets the same Ctrl-C may have
  // closed the pipe at that moment, and that end of the data must not end
  // the run as a whole input would.
  if (interruptRequested != 0) {
    pendingIoError = InterruptPending;
    return false;
  }
  if (got < 0) pendingIoError = errno;
  if (got <= 0) return false;
  stream.end = static_cast<std::size_t>(got);
  return true;
}

// True when a byte is available at position; makes a read request if needed.
bool HaveByte(TextStream& stream) { return stream.position < stream.end || Refill(stream); }

// Hands size bytes to the descriptor. Pipes and devices that take part of a
// request get the rest; a regular file that stores less is full (101).
void WriteRequest(TextStream& stream, const char* bytes, std::size_t size) {
  while (size > 0) {
    // A first Ctrl-C lets the block go out whole (the next read request acts
    // on it, so the report ends at a line end); a second one gives up on a
    // descriptor that takes nothing.
    if (interruptRequested >= 2) {
      pendingIoError = InterruptPending;
      return;
    }
    ssize_t put = write(stream.handle, bytes, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      // A file that takes nothing because the disk or its size limit is full
      // stored fewer bytes than it was handed, like a short write.
      bool fileFull = stream.regularFile && (errno == ENOSPC || errno == EFBIG);
      pendingIoError = fileFull ? ErrorShortWrite : errno;
      return;
    }
    if (stream.regularFile && static_cast<std::size_t>(put) < size) {
      pendingIoError = ErrorShortWrite;
      return;
    }
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
}

// ReadLine for a line that may cross the end of the buffer: collect and pass
// the line end with a read request wherever the buffer runs dry. Kept out of
// line so that the common path of ReadLine saves no registers.
[[gnu::noinline]] std::size_t ReadLineAcrossBuffers(TextStream& stream, char* text,
                                                    std::size_t capacity) {
  std::size_t length = 0;
  // Collect up to capacity bytes, stopping before a CR or the end mark.
  for (;;) {
    if (!HaveByte(stream)) return length;
    const char* next = stream.buffer + stream.position;
    const char* last = stream.buffer + stream.end;
    const char* stop = FindCrOrEndMark(next, last);
    std::size_t available = static_cast<std::size_t>(stop - next);
    std::size_t taken = std::min(available, capacity - length);
    std::memcpy(text + length, next, taken);
    length += taken;
    stream.position += taken;
    if (taken < available || stop < last) break;
  }
  // Pass over the rest of the line and its CR, stopping at the end mark.
  for (;;) {
    if (!HaveByte(stream)) return length;
    const char* next = stream.buffer + stream.position;
    const char* last = stream.buffer + stream.end;
    const char* stop = FindCrOrEndMark(next, last);
    stream.position = static_cast<std::size_t>(stop - stream.buffer);
    if (stop == last) continue;
    if (*stop == EndMark) return length;
    ++stream.position;
    break;
  }
  if (HaveByte(stream) && stream.buffer[stream.position] == LineFeed) ++stream.position;
  return length;
}

}  // namespace

void AttachStream(TextStream& stream, int handle, StreamMode mode) {
  stream.handle = handle;
  stream.mode = mode;
  stream.buffer = stream.openingBuffer;
  stream.capacity = OpeningBufferSize;
  stream.position = 0;
  stream.end = 0;
  stream.lineFlush = mode == StreamMode::Output && IsCharacterDevice(handle);
  stream.regularFile = mode == StreamMode::Output && IsRegularFile(handle);
}

void OpenStandardStreams() {
  InstallSignalHandling();
  AttachStream(inputStream, STDIN_FILENO, StreamMode::Input);
  AttachStream(outputStream, STDOUT_FILENO, StreamMode::Output);
}

void OpenConsole(TextStream& stream) {
  if (fcntl(STDERR_FILENO, F_GETFL) < 0) {
    pendingIoError = errno;
    stream.mode = StreamMode::Closed;
    return;
  }
  AttachStream(stream, STDERR_FILENO, StreamMode::Output);
  stream.lineFlush = true;  // the console is always shown line by line
}

void SetStreamBuffer(TextStream& stream, char* storage, std::size_t size) {
  stream.buffer = storage;
  stream.capacity = size;
  stream.position = 0;
  stream.end = 0;
}

std::size_t ReadLineInGeneral(TextStream& stream, char* text, std::size_t capacity) {
  if (pendingIoError != 0) return 0;
  const char* next = stream.buffer + stream.position;
  const char* last = stream.buffer + stream.end;
  // A line that lies in the buffer with the byte after its CR: one scan,
  // one copy and no read request (ReadLine from 157 to 101 instructions
  // a line on a 20 MB log).
  const char* stop = FindCrOrEndMark(next, last);
  if (last - stop < 2 || *stop != CarriageReturn)
    return ReadLineAcrossBuffers(stream, text, capacity);
  std::size_t length = std::min(static_cast<std::size_t>(stop - next), capacity);
  CopyShort(text, next, length);
  stream.position = static_cast<std::size_t>(stop + 1 - stream.buffer);
  if (stop[1] == LineFeed) ++stream.position;
  return length;
}

bool AtEndAfterRead(TextStream& stream) {
  if (!Refill(stream)) return true;
  return stream.buffer[stream.position] == EndMark;
}

void WriteOut(TextStream& stream) {
  std::size_t waiting = stream.position;
  stream.position = 0;
  if (waiting == 0 || stream.mode != StreamMode::Output) return;
  WriteRequest(stream, stream.buffer, waiting);
}

void WriteBypassingBuffer(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

void WriteText(TextStream& stream, std::string_view text) {
  if (pendingIoError != 0 || stream.mode != StreamMode::Output) return;
  while (!text.empty()) {
    std::size_t room = stream.capacity - stream.position;
    std::size_t part = std::min(room, text.size());
    // A report line is a few dozen bytes: fixed moves beat memcpy's start-up.
    if (part <= ShortCopyLimit) {
      CopyShort(stream.buffer + stream.position, text.data(), part);
    } else {
      std::memcpy(stream.buffer + stream.position, text.data(), part);
    }
    stream.position += part;
    text.remove_prefix(part);
    if (stream.position == stream.capacity) {
      WriteOut(stream);
      if (pendingIoError != 0) return;
    }
  }
}

void WriteLine(TextStream& stream, std::string_view text) {
  std::size_t size = text.size();
  // Most report lines fit in the buffer with room to spare: one copy and the
  // line end stored after it, no block boundary reached.
  if (size <= ShortCopyLimit) {
    if (char* at = LineRoom(stream, size)) {
      CopyShort(at, text.data(), size);
      CommitLine(stream, size);
      return;
    }
  }
  WriteText(stream, text);
  WriteLineEnd(stream);
}

char* LineRoom(TextStream& stream, std::size_t size) {
  if (pendingIoError != 0 || stream.mode != StreamMode::Output) return nullptr;
  if (stream.capacity - stream.position <= size + 2) return nullptr;
  return stream.buffer + stream.position;
}

void CommitLine(TextStream& stream, std::size_t length) {
  char* at = stream.buffer + stream.position;
  at[length] = '\r';
  at[length + 1] = '\n';
  stream.position += length + 2;
  if (stream.lineFlush) WriteOut(stream);
}

void WriteChar(TextStream& stream, char c) { WriteText(stream, std::string_view(&c, 1)); }

void WriteLineEnd(TextStream& stream) {
  WriteText(stream, "\r\n");
  if (stream.lineFlush && pendingIoError == 0) WriteOut(stream);
}

void ResetStreamsForTesting() {
  inputStream = TextStream();
  outputStream = TextStream();
  consoleStream = TextStream();
  pendingIoError = 0;
  interruptRequested = 0;
}

}  // namespace velta
