/*
 * Runs velta.exe with temporary files as its standard handles. RunVelta creates the three files,
 * RunWindowsChild quotes the arguments, starts the process and waits for it, and only then are the
 * output files read back. The handles must be inheritable and stay open until the child has
 * started. Closing the last handle to a file deletes it, so nothing needs removing afterwards.
 */
#include "support/windows_run.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velta::testing {

namespace {

// The built velta.exe; the build gives its path with forward slashes.
std::string VeltaPath() {
  std::string path = VELTA_BINARY;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// One argument as the C runtime's command-line parsing gives it back.
void AppendQuoted(std::string& line, const std::string& arg) {
  // Every argument is quoted, so empty ones and ones with blanks survive. Backslashes are held
  // back until the next character shows whether they must be doubled: a\"b is written as a\\\"b,
  // while a\b stays as it is.
  line += " \"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, '\\');
  line += '"';
}

SECURITY_ATTRIBUTES Inheritable() { return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE}; }

}  // namespace

HANDLE TemporaryFile(const std::string& contents, DWORD access) {
  char directory[MAX_PATH];
  char name[MAX_PATH];
  GetTempPathA(MAX_PATH, directory);
  // With 0 as its number, this call picks a unique name and creates the file, which CREATE_ALWAYS
  // below then opens anew.
  GetTempFileNameA(directory, "vlt", 0, name);
  SECURITY_ATTRIBUTES inherit = Inheritable();
  HANDLE file = CreateFileA(
      name, access | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
      CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) std::abort();
  DWORD put = 0;
  if (!contents.empty() &&
      (!WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &put, nullptr) ||
       put != contents.size()))
    std::abort();
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  return file;
}

std::string ReadAllAndClose(HANDLE file) {
  std::string contents;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char chunk[65536];
  DWORD got = 0;
  while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
    contents.append(chunk, got);
  CloseHandle(file);
  return contents;
}

int RunWindowsChild(const WindowsChildSpec& setup) {
  std::string application = VeltaPath();
  std::string line = "velta";
  for (const std::string& arg : setup.args) AppendQuoted(line, arg);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = setup.in;
  startup.hStdOutput = setup.out;
  startup.hStdError = setup.console;
  PROCESS_INFORMATION child = {};
  // Wine under heavy load now and then fails to start a process with
  // ERROR_INTERNAL_ERROR; a second try starts it.
  BOOL started = FALSE;
  DWORD error = 0;
  for (int tries = 0; tries < 5 && !started; ++tries) {
    started = CreateProcessA(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             nullptr, &startup, &child);
    error = started ? 0 : GetLastError();
    // Success sets error to 0 and so leaves here as well; only ERROR_INTERNAL_ERROR goes round
    // again, at most five times, 100 ms apart.
    if (error != ERROR_INTERNAL_ERROR) break;
    Sleep(100);
  }
  if (!started) {
    ADD_FAILURE() << "cannot start " << application << ": error " << error;
    return -1;
  }
  CloseHandle(child.hThread);
  DWORD waited = WaitForSingleObject(child.hProcess, RunDeadline.count() * 1000);
  if (waited != WAIT_OBJECT_0) {
    ADD_FAILURE() << "the deadline passed before velta ended";
    TerminateProcess(child.hProcess, 1);
    // TerminateProcess returns before the process is gone. Without this wait the exit code could
    // still read as running, and the child could still hold its files.
    WaitForSingleObject(child.hProcess, INFINITE);
  }
  DWORD exitCode = 0;
  GetExitCodeProcess(child.hProcess, &exitCode);
  CloseHandle(child.hProcess);
  return static_cast<int>(exitCode);
}

RunResult RunVelta(std::string input, std::vector<std::string> args) {
  WindowsChildSpec setup{std::move(args), TemporaryFile(input), TemporaryFile(), TemporaryFile()};
  RunResult result;
  result.exitCode = RunWindowsChild(setup);
  CloseHandle(setup.in);
  // The child wrote through inherited handles that share this one's file pointer, so the pointer
  // stands after the output until ReadAllAndClose rewinds it.
  result.out = ReadAllAndClose(setup.out);
  result.console = ReadAllAndClose(setup.console);
  return result;
}

}  // namespace velta::testing
