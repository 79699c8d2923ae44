// The Windows side of the system seam: the standard handles through ReadFile
// and WriteFile, never the C runtime, so no byte is translated (no CR LF
// change, no text-mode Ctrl-Z end); Ctrl-C and Ctrl-Break through a console
// control handler.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "textio/interrupt_signal.h"
#include "textio/system_io.h"
#include "textio/text_stream.h"

namespace velta {

namespace {

HANDLE AsHandle(SystemHandle handle) { return reinterpret_cast<HANDLE>(handle); }

bool IsMissing(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }

// The request the main thread is in, so that the handler thread knows what it
// may cut short by the rule of every system (InterruptStops): a read at the
// first Ctrl-C, a write only at the second. The main thread marks and
// clears it, and the handler thread reads it and cancels, under requestLock:
// a cancel meant for one request never lands on the next.
enum Request { NoRequest, Reading, Writing };
SRWLOCK requestLock = SRWLOCK_INIT;
Request requestUnderway = NoRequest;
HANDLE mainThread = nullptr;
DWORD mainThreadId = 0;

// How long the handler cancels a request before it gives up on cancelling.
constexpr ULONGLONG CancelMilliseconds = 250;

class RequestLockHeld {
 public:
  RequestLockHeld() { AcquireSRWLockExclusive(&requestLock); }
  ~RequestLockHeld() { ReleaseSRWLockExclusive(&requestLock); }
  RequestLockHeld(const RequestLockHeld&) = delete;
  RequestLockHeld& operator=(const RequestLockHeld&) = delete;
};

// True when the Ctrl-C seen so far call for cutting a request short.
bool CountCutsShort(Request kind) {
  if (kind == NoRequest) return false;
  return InterruptStops(kind == Reading ? InterruptPoint::Read : InterruptPoint::Write);
}

// The same for the main thread's request; with requestLock held.
bool RequestToCut() { return CountCutsShort(requestUnderway); }

void MarkRequest(Request kind) {
  RequestLockHeld held;
  requestUnderway = kind;
}

// The handler runs on a thread of its own while the main thread may be
// blocked in a request. It cancels that request until the main thread has
// left it: a cancel that comes just before the request starts finds nothing.
// A request that no cancel ends (Wine cannot cancel a read of a Linux pipe)
// is given up on: the run ends from here, with the lock held so that the
// main thread takes no further step. The main thread is then inside a read
// or a stuck write, so the report buffer holds whole lines only.
void CutRequestShort() {
  ULONGLONG deadline = GetTickCount64() + CancelMilliseconds;
  AcquireSRWLockExclusive(&requestLock);
  while (RequestToCut()) {
    if (GetTickCount64() >= deadline) EndStreamsOnInterrupt(ExitProcessNow);
    CancelSynchronousIo(mainThread);
    ReleaseSRWLockExclusive(&requestLock);
    Sleep(5);
    AcquireSRWLockExclusive(&requestLock);
  }
  ReleaseSRWLockExclusive(&requestLock);
}

BOOL WINAPI RecordInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  CountInterrupt();
  CutRequestShort();
  return TRUE;
}

// One request. On the main thread it carries the mark, and a Ctrl-C already
// counted when the mark is set is acted on before the request starts; the
// handler thread's own requests, when it ends the run, carry none.
template <typename Call>
Transfer Request(Request kind, Call call) {
  DWORD moved = 0;
  if (GetCurrentThreadId() != mainThreadId) {
    if (call(&moved)) return {moved, 0};
    return {moved, static_cast<int>(GetLastError())};
  }
  MarkRequest(kind);
  BOOL done = FALSE;
  DWORD error = ERROR_OPERATION_ABORTED;
  if (!CountCutsShort(kind)) {
    done = call(&moved);
    error = done ? ERROR_SUCCESS : GetLastError();
  }
  if (!done && CountCutsShort(kind)) error = ERROR_OPERATION_ABORTED;
  MarkRequest(NoRequest);
  if (done) return {moved, 0};
  if (error == ERROR_OPERATION_ABORTED) return {moved, RequestInterrupted};
  return {moved, static_cast<int>(error)};
}

// A console read that Ctrl-C cuts short can return before the handler thread
// has counted the Ctrl-C: the count gets a moment before an empty read is
// taken for the end of the data or tried again.
void AwaitInterruptCount() {
  for (int waited = 0; waited < 100 && interruptCount.load() == 0; ++waited) Sleep(1);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

DWORD RequestSize(std::size_t size) {
  return size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
}

}  // namespace

SystemHandle StandardHandle(StandardChannel channel) {
  DWORD which = STD_ERROR_HANDLE;
  if (channel == StandardChannel::Input) which = STD_INPUT_HANDLE;
  if (channel == StandardChannel::Output) which = STD_OUTPUT_HANDLE;
  return reinterpret_cast<SystemHandle>(GetStdHandle(which));
}

HandleKind KindOf(SystemHandle handle) {
  if (IsMissing(AsHandle(handle))) return HandleKind::Other;
  if (IsConsole(AsHandle(handle))) return HandleKind::Terminal;
  switch (GetFileType(AsHandle(handle))) {
    case FILE_TYPE_DISK:
      return HandleKind::File;
    case FILE_TYPE_CHAR:
      return HandleKind::Device;
    default:
      return HandleKind::Other;
  }
}

int HandleError(SystemHandle handle) {
  if (IsMissing(AsHandle(handle))) return ERROR_INVALID_HANDLE;
  SetLastError(ERROR_SUCCESS);
  if (GetFileType(AsHandle(handle)) != FILE_TYPE_UNKNOWN) return 0;
  return static_cast<int>(GetLastError());
}

Transfer ReadRequest(SystemHandle handle, char* bytes, std::size_t size) {
  Transfer got = Request(Reading, [&](DWORD* moved) {
    return ReadFile(AsHandle(handle), bytes, RequestSize(size), moved, nullptr);
  });
  // The writer of a pipe has gone: the data is exhausted, as at a file's end.
  if (got.error == ERROR_BROKEN_PIPE || got.error == ERROR_HANDLE_EOF) got.error = 0;
  bool cutShort = got.error == RequestInterrupted;
  if (got.bytes == 0 && (cutShort || (got.error == 0 && IsConsole(AsHandle(handle)))))
    AwaitInterruptCount();
  return got;
}

Transfer WriteRequest(SystemHandle handle, const char* bytes, std::size_t size) {
  return Request(Writing, [&](DWORD* moved) {
    return WriteFile(AsHandle(handle), bytes, RequestSize(size), moved, nullptr);
  });
}

bool MeansFileFull(int error) {
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
}

SystemErrorKind KindOfError(int error) {
  switch (error) {
    // A missing handle, and one opened without access in that direction.
    case ERROR_INVALID_HANDLE:
    case ERROR_ACCESS_DENIED:
      return SystemErrorKind::NotOpen;
    case ERROR_DIRECTORY:
      return SystemErrorKind::Directory;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return SystemErrorKind::DeviceFull;
    // The reader of a pipe has gone: Windows says so in one of three ways
    // (an anonymous pipe gives ERROR_NO_DATA, Wine on a Linux pipe
    // ERROR_PIPE_NOT_CONNECTED).
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return SystemErrorKind::PipeClosed;
    default:
      return SystemErrorKind::Other;
  }
}

std::string_view SystemErrorMessage(int error, char* room, std::size_t size) {
  // FormatMessage writes nothing into a buffer too small for the whole
  // message: it gets room far beyond the longest of the system's (Wine
  // refuses 32 KiB or more), and the message is cut after. Only the main
  // thread asks, as a run ends.
  static char whole[16 * 1024];
  DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD length =
      FormatMessageA(flags, nullptr, static_cast<DWORD>(error), 0, whole, sizeof whole, nullptr);
  // The system's messages end with a full stop and CR LF.
  while (length > 0 && (whole[length - 1] == '\r' || whole[length - 1] == '\n' ||
                        whole[length - 1] == ' ' || whole[length - 1] == '.'))
    --length;
  std::size_t kept = std::min<std::size_t>(length, size);
  std::memcpy(room, whole, kept);
  return std::string_view(room, kept);
}

int ExitCodeOfSystemError(int error, std::span<const int> ownCodes) {
  auto isOwn = [ownCodes](int code) {
    return std::find(ownCodes.begin(), ownCodes.end(), code) != ownCodes.end();
  };
  return isOwn(error) || isOwn(error & 0xFF) ? error + SystemErrorShift : error;
}

void PrepareProcess() {
  // Once per process: a second handler would count each Ctrl-C twice.
  if (mainThread != nullptr) return;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  mainThreadId = GetCurrentThreadId();
  // A Ctrl-C that the parent disabled (inherited, or in a new process group)
  // stays disabled: the system calls no handler for it, and adding one does
  // not turn it back on. Ctrl-Break cannot be disabled so.
  SetConsoleCtrlHandler(RecordInterrupt, TRUE);
  // A device failure (drive not ready, write-protected medium) fails its
  // request at once instead of asking the user.
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS);
}

void ExitProcessNow(int exitCode) { ExitProcess(static_cast<UINT>(exitCode)); }

// Large pages on Windows are for processes that hold the right to lock
// memory: none are asked for.
void AdviseLargePages(void*, std::size_t) {}

}  // namespace velta
