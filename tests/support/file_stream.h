// An input stream on a scratch file of given bytes, read through a buffer of
// a given size: the set-up of the tests that read lines as the program does.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/scratch_file.h"
#include "textio/input_stream.h"

namespace velta::testing {

class FileStream {
 public:
  FileStream(const std::string& bytes, std::size_t bufferSize)
      : file_(ScratchFile(bytes)), storage_(bufferSize) {
    stream.Attach(file_);
    stream.UseBuffer(storage_.data(), storage_.size());
  }
  ~FileStream() { CloseScratchFile(file_); }
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // The stream's buffer, for a test that looks around what it shows.
  const std::vector<char>& Storage() const { return storage_; }

  InputStream stream;

 private:
  SystemHandle file_;
  std::vector<char> storage_;
};

}  // namespace velta::testing
