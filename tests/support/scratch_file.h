// A file of the test's own that a stream can be put on, and its bytes
// read back: a memory file on POSIX, a temporary file on Windows.
#pragma once

#include <cstddef>
#include <string>

#include "textio/system_io.h"

namespace velta::testing {

// Open for reading and writing, holding contents, at offset 0.
SystemHandle ScratchFile(const std::string& contents = "");

// The whole of the file, whatever the offset; the offset is left at the end.
std::string ScratchFileBytes(SystemHandle file);

std::size_t ScratchFileSize(SystemHandle file);

void CloseScratchFile(SystemHandle file);

}  // namespace velta::testing
