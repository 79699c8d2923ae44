// Memory files and pipes for the POSIX tests: a descriptor of a test's own
// that velta's streams or a child's standard handles can be put on.
#pragma once

#include <cstddef>
#include <string>

namespace velta::testing {

// A memory file holding contents, at offset 0; closed on exec.
int MemoryFile(const char* name, const std::string& contents = "");
// The whole of a file's contents; the descriptor is closed.
std::string ReadAllAndClose(int fd);
// The size of an open file.
std::size_t FileSize(int fd);
// The bytes written to a pipe and not yet read from it.
std::size_t BytesInPipe(int readEnd);

}  // namespace velta::testing
