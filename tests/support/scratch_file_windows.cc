/*
 * Keeps each scratch file as a temporary file whose HANDLE travels as a SystemHandle and is cast
 * back for every system call.
 */
#include <windows.h>

#include <cstdlib>

#include "support/scratch_file.h"
#include "support/windows_run.h"

namespace velta::testing {

namespace {

HANDLE AsHandle(SystemHandle file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

SystemHandle ScratchFile(const std::string& contents) {
  return reinterpret_cast<SystemHandle>(TemporaryFile(contents));
}

std::size_t ScratchFileSize(SystemHandle file) {
  LARGE_INTEGER size;
  return GetFileSizeEx(AsHandle(file), &size) ? static_cast<std::size_t>(size.QuadPart) : 0;
}

std::string ScratchFileBytes(SystemHandle file) {
  std::string bytes(ScratchFileSize(file), '\0');
  SetFilePointer(AsHandle(file), 0, nullptr, FILE_BEGIN);
  DWORD got = 0;
  // An empty file skips the read; otherwise fewer bytes than the size abort. The leading :: is
  // needed because velta::testing has a ReadFile of its own, which would hide the system's.
  if (!bytes.empty() &&
      (!::ReadFile(AsHandle(file), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
       got != bytes.size()))
    std::abort();
  SetFilePointer(AsHandle(file), 0, nullptr, FILE_END);
  return bytes;
}

void CloseScratchFile(SystemHandle file) { CloseHandle(AsHandle(file)); }

}  // namespace velta::testing
