// The one way from the streams to a handle: what kind of handle it is, one
// read request and one write request. Every read and write of the program
// passes here, the run-time error line included, so that a test can play a
// handle that fails, brings or takes part of a request, nothing at all, or is
// cut short by a signal, without a build of its own. The program keeps the
// system's own (system_io.h).
#pragma once

#include <cstddef>

#include "textio/system_io.h"

namespace velta {

struct RequestSeam {
  HandleKind (*kindOf)(SystemHandle handle) = KindOf;
  Transfer (*read)(SystemHandle handle, char* bytes, std::size_t size) = ReadRequest;
  Transfer (*write)(SystemHandle handle, const char* bytes, std::size_t size) = WriteRequest;
};

inline RequestSeam requestSeam;

// Puts seam in place while alive, and the one before it back after.
class ScopedRequestSeam {
 public:
  explicit ScopedRequestSeam(RequestSeam seam) : saved_(requestSeam) { requestSeam = seam; }
  ~ScopedRequestSeam() { requestSeam = saved_; }
  ScopedRequestSeam(const ScopedRequestSeam&) = delete;
  ScopedRequestSeam& operator=(const ScopedRequestSeam&) = delete;

 private:
  RequestSeam saved_;
};

}  // namespace velta
