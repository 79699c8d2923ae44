// The one way from the streams to an output handle: what kind of handle it
// is, and one write request. Every write of the program passes here, the
// run-time error line included, so that a test can play a handle that takes
// part of a request, nothing at all, or is cut short by a signal, without a
// build of its own. The program keeps the system's own (system_io.h).
#pragma once

#include <cstddef>

#include "textio/system_io.h"

namespace velta {

struct WriteSeam {
  HandleKind (*kindOf)(SystemHandle handle) = KindOf;
  Transfer (*request)(SystemHandle handle, const char* bytes, std::size_t size) = WriteRequest;
};

inline WriteSeam writeSeam;

// Puts seam in place while alive, and the one before it back after.
class ScopedWriteSeam {
 public:
  explicit ScopedWriteSeam(WriteSeam seam) : saved_(writeSeam) { writeSeam = seam; }
  ~ScopedWriteSeam() { writeSeam = saved_; }
  ScopedWriteSeam(const ScopedWriteSeam&) = delete;
  ScopedWriteSeam& operator=(const ScopedWriteSeam&) = delete;

 private:
  WriteSeam saved_;
};

}  // namespace velta
