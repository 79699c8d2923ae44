/*
 * Puts scratch files on the memory-file helpers, with the descriptor itself carried in the
 * SystemHandle.
 */
#include <unistd.h>

#include <cstdlib>

#include "support/memory_file.h"
#include "support/scratch_file.h"

namespace velta::testing {

SystemHandle ScratchFile(const std::string& contents) { return MemoryFile("scratch", contents); }

std::size_t ScratchFileSize(SystemHandle file) { return FileSize(static_cast<int>(file)); }

std::string ScratchFileBytes(SystemHandle file) {
  std::string bytes(ScratchFileSize(file), '\0');
  // pread takes its own offset, so the read starts at 0 without a seek first; a short or failed
  // read aborts.
  if (pread(static_cast<int>(file), bytes.data(), bytes.size(), 0) !=
      static_cast<ssize_t>(bytes.size()))
    std::abort();
  lseek(static_cast<int>(file), 0, SEEK_END);
  return bytes;
}

void CloseScratchFile(SystemHandle file) { close(static_cast<int>(file)); }

}  // namespace velta::testing
