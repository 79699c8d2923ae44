// The operating system under the streams: the standard handles, one read or
// write request, what a handle leads to, the Ctrl-C and the process end.
// system_io_posix.cc and system_io_win32.cc implement it, one per build, and
// with it the large-page hint of memory/large_pages.h; nothing else in the
// program knows which system it runs on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "memory/large_pages.h"

namespace velta {

// A file descriptor on POSIX, a HANDLE on Windows.
using SystemHandle = std::intptr_t;

enum class StandardChannel { Input, Output, Error };

// The handle the process was started with; it may be closed or missing.
SystemHandle StandardHandle(StandardChannel channel);

enum class HandleKind {
  File,      // a regular file: one that stores less than it is handed is full
  Terminal,  // a terminal or a Windows console, shown to a person as lines
             // end; not the program's console stream, which is standard error
  Device,    // any other character device (/dev/null, NUL): may take part
  Other,     // a pipe or socket: takes the rest of a request later
};

HandleKind KindOf(SystemHandle handle);

// 0 when the handle is open, else the system's error number for it (EBADF on
// POSIX, ERROR_INVALID_HANDLE on Windows for a missing one).
int HandleError(SystemHandle handle);

// What one request moved. error is 0, the system's error number, or
// RequestInterrupted when a Ctrl-C cut the request short before anything moved.
struct Transfer {
  std::size_t bytes = 0;
  int error = 0;
};
inline constexpr int RequestInterrupted = -2;

// Up to size bytes; none and no error at the end of the data (on Windows a
// pipe whose writer has gone is such an end).
Transfer ReadRequest(SystemHandle handle, char* bytes, std::size_t size);

// Hands up to size bytes over; a pipe or device may take fewer.
Transfer WriteRequest(SystemHandle handle, const char* bytes, std::size_t size);

// True for the error numbers of a file that cannot grow: the disk or the
// file size limit is full.
bool MeansFileFull(int error);

// What a failed request's error number means, for the errors that velta
// tells of in words of its own; any other is Other.
enum class SystemErrorKind {
  NotOpen,     // the handle is closed, or not open for that direction
  Directory,   // the handle is a directory
  DeviceFull,  // no space left on the device
  PipeClosed,  // the reader of a pipe has gone
  Other,
};
SystemErrorKind KindOfError(int error);

// The system's own message for an error number, as much as fits in size
// bytes of room (a longer one is cut), without a line end or a closing full
// stop.
std::string_view SystemErrorMessage(int error, char* room, std::size_t size);

// What a Windows error number that could be taken for one of velta's own
// numbers is moved by. Those numbers have 16 bits (an HRESULT keeps no
// more), so a moved number is never the system's own.
inline constexpr int SystemErrorShift = 100000;

// The exit code of a run that the system error number error ended, where
// ownCodes are the exit codes velta gives of its own (0 among them), so
// that no exit code means two things. POSIX gives the number itself: an exit
// code there keeps 8 bits, which leave no room to move one, and Linux's
// numbers stay below 134, under velta's codes from 200 (though ENETUNREACH
// and ENETRESET, which a socket could give, are 101 and 102). Windows, whose
// exit codes keep 32 bits, gives SystemErrorShift plus the number when the
// number, or its low 8 bits (all that a POSIX shell there, or a Linux parent
// under Wine, sees of an exit code), is one of ownCodes.
int ExitCodeOfSystemError(int error, std::span<const int> ownCodes);

// How the process meets what happens to it: Ctrl-C (and on Windows
// Ctrl-Break) is counted in interruptCount (textio/interrupt_signal.h)
// instead of ending the process, and on Windows a request that no cancel
// cuts short ends the run from the handler's thread as every Ctrl-C does; a pipe
// whose reader has gone and a file past its size limit fail their request
// with an error number instead of a signal; a device failure fails its
// request at once instead of asking.
void PrepareProcess();

// Ends the process at once with exitCode; nothing else runs.
[[noreturn]] void ExitProcessNow(int exitCode);

// A way to end the process with an exit code: ExitProcessNow, or one that
// runs a hook first (run_end's EndProcess).
using ProcessExit = void (*)(int exitCode);

}  // namespace velta
