// The POSIX side of the system seam: descriptors 0, 1 and 2, read and write,
// and SIGINT counted by a handler that does nothing else, unless it is ignored.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "textio/interrupt_signal.h"
#include "textio/system_io.h"

namespace velta {

namespace {

int Descriptor(SystemHandle handle) { return static_cast<int>(handle); }

extern "C" void RecordInterrupt(int) { CountInterrupt(); }

Transfer Outcome(ssize_t moved) {
  if (moved >= 0) return {static_cast<std::size_t>(moved), 0};
  return {0, errno == EINTR ? RequestInterrupted : errno};
}

}  // namespace

SystemHandle StandardHandle(StandardChannel channel) {
  switch (channel) {
    case StandardChannel::Input:
      return STDIN_FILENO;
    case StandardChannel::Output:
      return STDOUT_FILENO;
    case StandardChannel::Error:
      break;
  }
  return STDERR_FILENO;
}

HandleKind KindOf(SystemHandle handle) {
  if (isatty(Descriptor(handle)) == 1) return HandleKind::Terminal;
  struct stat info;
  if (fstat(Descriptor(handle), &info) != 0) return HandleKind::Other;
  if (S_ISREG(info.st_mode)) return HandleKind::File;
  if (S_ISCHR(info.st_mode)) return HandleKind::Device;
  return HandleKind::Other;
}

int HandleError(SystemHandle handle) { return fcntl(Descriptor(handle), F_GETFL) < 0 ? errno : 0; }

Transfer ReadRequest(SystemHandle handle, char* bytes, std::size_t size) {
  return Outcome(read(Descriptor(handle), bytes, size));
}

Transfer WriteRequest(SystemHandle handle, const char* bytes, std::size_t size) {
  return Outcome(write(Descriptor(handle), bytes, size));
}

bool MeansFileFull(int error) { return error == ENOSPC || error == EFBIG; }

SystemErrorKind KindOfError(int error) {
  switch (error) {
    case EBADF:
      return SystemErrorKind::NotOpen;
    case EISDIR:
      return SystemErrorKind::Directory;
    case ENOSPC:
      return SystemErrorKind::DeviceFull;
    case EPIPE:
      return SystemErrorKind::PipeClosed;
    default:
      return SystemErrorKind::Other;
  }
}

std::string_view SystemErrorMessage(int error, char* room, std::size_t size) {
  // One thread: strerror's own buffer is not shared.
  std::string_view message = std::strerror(error);
  message = message.substr(0, size);
  std::memcpy(room, message.data(), message.size());
  return std::string_view(room, message.size());
}

int ExitCodeOfSystemError(int error, std::span<const int>) { return error; }

void PrepareProcess() {
  // A Ctrl-C that the caller ignores stays ignored, as it does for the
  // standard filters: a background job of a shell without job control is
  // started so, and a Ctrl-C meant for the foreground must not end it.
  struct sigaction inherited;
  if (sigaction(SIGINT, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN) {
    struct sigaction action = {};
    action.sa_handler = RecordInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR
    sigaction(SIGINT, &action, nullptr);
  }
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void ExitProcessNow(int exitCode) { _exit(exitCode); }

void AdviseLargePages(void* bytes, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  madvise(bytes, size, MADV_HUGEPAGE);
#else
  (void)bytes;
  (void)size;
#endif
}

}  // namespace velta
