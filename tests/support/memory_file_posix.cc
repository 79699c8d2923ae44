/*
 * Holds test data in anonymous memory from memfd_create, so no path is left to remove. A failed
 * setup aborts the test program, while the two size queries answer 0 when their system call fails.
 */
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "support/memory_file.h"

namespace velta::testing {

int MemoryFile(const char* name, const std::string& contents) {
  int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) std::abort();
  std::size_t done = 0;
  // write may take only part of what is asked, so done counts the bytes already in place and the
  // next call resumes there.
  while (done < contents.size()) {
    ssize_t put = write(fd, contents.data() + done, contents.size() - done);
    if (put <= 0) std::abort();
    done += static_cast<std::size_t>(put);
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string ReadAllAndClose(int fd) {
  std::string contents;
  lseek(fd, 0, SEEK_SET);
  char chunk[65536];
  for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) contents.append(chunk, got);
  close(fd);
  return contents;
}

std::size_t FileSize(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
}

std::size_t BytesInPipe(int readEnd) {
  int waiting = 0;
  return ioctl(readEnd, FIONREAD, &waiting) == 0 ? static_cast<std::size_t>(waiting) : 0;
}

}  // namespace velta::testing
