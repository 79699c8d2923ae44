// velta as a Windows child process, started with the standard handles a test
// chooses: files, a pipe, the NUL device, or none at all. Every run keeps the
// deadline of run_binary.h.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/run_binary.h"

namespace velta::testing {

// A file of its own holding contents, at offset 0, deleted when closed, that
// a child can inherit. Contents need write access.
HANDLE TemporaryFile(const std::string& contents = "", DWORD access = GENERIC_READ | GENERIC_WRITE);

// The whole of a file's contents; the handle is closed.
std::string ReadAllAndClose(HANDLE file);

struct WindowsChildSpec {
  std::vector<std::string> args;
  // Inherited as the child's standard handles; nullptr leaves one missing.
  HANDLE in = nullptr;
  HANDLE out = nullptr;
  HANDLE console = nullptr;
};

// Runs velta.exe to its end and gives its exit code; at the deadline it is
// ended and the test fails.
int RunWindowsChild(const WindowsChildSpec& setup);

}  // namespace velta::testing
