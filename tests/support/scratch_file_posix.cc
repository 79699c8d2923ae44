#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "support/scratch_file.h"

namespace velta::testing {

SystemHandle ScratchFile(const std::string& contents) {
  int fd = memfd_create("scratch", MFD_CLOEXEC);
  if (fd < 0 ||
      write(fd, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size()))
    std::abort();
  lseek(fd, 0, SEEK_SET);
  return fd;
}

std::size_t ScratchFileSize(SystemHandle file) {
  struct stat info;
  return fstat(static_cast<int>(file), &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
}

std::string ScratchFileBytes(SystemHandle file) {
  std::string bytes(ScratchFileSize(file), '\0');
  if (pread(static_cast<int>(file), bytes.data(), bytes.size(), 0) !=
      static_cast<ssize_t>(bytes.size()))
    std::abort();
  lseek(static_cast<int>(file), 0, SEEK_END);
  return bytes;
}

void CloseScratchFile(SystemHandle file) { close(static_cast<int>(file)); }

}  // namespace velta::testing
