#include "textio/output_stream.h"

#include <algorithm>
#include <cstring>

#include "textio/interrupt_signal.h"
#include "textio/request_seam.h"

namespace velta {

void OutputStream::Attach(SystemHandle handle, LineEndWriteOut atLineEnd, IoStream name) {
  handle_ = handle;
  name_ = name;
  open_ = true;
  UseBuffer(openingBuffer_, OpeningBufferSize);
  // A terminal shows each line as it ends. Any other device, /dev/null
  // included, takes whole buffers like a file or pipe.
  HandleKind kind = requestSeam.kindOf(handle);
  everyLine_ = atLineEnd == LineEndWriteOut::Always || kind == HandleKind::Terminal;
  regularFile_ = kind == HandleKind::File;
  SetLineEnd(LineEnd::CrLf);
}

void OutputStream::SetLineEnd(LineEnd end) {
  bool lf = end == LineEnd::Lf;
  lineEnd_[0] = lf ? LineFeed : CarriageReturn;
  lineEnd_[1] = LineFeed;
  lineEndLength_ = lf ? 1 : 2;
}

void OutputStream::UseBuffer(char* storage, std::size_t size) {
  buffer_ = storage;
  capacity_ = size;
  position_ = 0;
}

// Near the buffer's end: copied across it, written out where it fills.
void OutputStream::StoreLine(std::string_view line) {
  StoreBytes(line);
  StoreBytes(std::string_view(lineEnd_, lineEndLength_));
  if (everyLine_ && pendingIoError == 0) WriteOut();
}

// Bytes into the buffer, written out each time it is full.
void OutputStream::StoreBytes(std::string_view bytes) {
  if (pendingIoError != 0 || !open_) return;
  while (!bytes.empty()) {
    std::size_t part = std::min(capacity_ - position_, bytes.size());
    std::memcpy(buffer_ + position_, bytes.data(), part);
    position_ += part;
    bytes.remove_prefix(part);
    if (position_ == capacity_) {
      WriteOut();
      if (pendingIoError != 0) return;
    }
  }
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
    Transfer put = requestSeam.write(handle, bytes, size);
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

void OutputStream::WriteOut() {
  std::size_t waiting = position_;
  position_ = 0;
  if (waiting == 0 || !open_) return;
  if (int error = HandOverAll(handle_, regularFile_, buffer_, waiting)) LeavePending(error, name_);
}

// Its failures are ignored, so whether the handle is a file does not matter:
// each byte the handle takes is one more of the line shown.
void WriteBypassingBuffer(std::string_view bytes) {
  HandOverAll(StandardHandle(StandardChannel::Output), false, bytes.data(), bytes.size());
}

}  // namespace velta
