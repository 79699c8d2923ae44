// Runs the built velta binary as a user would: bytes on standard input, the
// exact bytes of standard output and of the console (standard error) back, and
// the exit code. Every run has a deadline: a child that outlives it is killed
// and the test fails, so no test can hang.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace velta::testing {

// Far beyond any run of the test suite, even under the sanitizers.
inline constexpr std::chrono::seconds RunDeadline{30};

struct RunResult {
  std::string out;
  std::string console;
  int exitCode = -1;  // the exit status, or 128 + the signal number
};

struct RunSpec {
  std::vector<std::string> args;
  std::string input;
  // Runs in the child after fds 0, 1 and 2 are in place, before exec: for
  // closing a descriptor, setting a limit, or pointing one elsewhere.
  std::function<void()> inChild;
};

// Standard input, output and error are anonymous regular files.
RunResult RunVelta(const RunSpec& run);

inline RunResult RunVelta(std::string input, std::vector<std::string> args = {}) {
  return RunVelta(RunSpec{std::move(args), std::move(input), {}});
}

// How a child started by ChildRun gets its descriptors.
struct ChildSpec {
  std::vector<std::string> args;
  int in = -1;  // becomes fd 0; likewise out and console for fds 1 and 2
  int out = -1;
  int console = -1;
  std::function<void()> inChild;  // as in RunSpec
  // The child leads a process group of its own, which others can join:
  // a signal to the group reaches a whole pipeline.
  bool ownProcessGroup = false;
};

// velta running as a child, with the deadline of RunDeadline from its start.
class ChildRun {
 public:
  explicit ChildRun(const ChildSpec& setup);
  ~ChildRun();  // a child still running is killed
  ChildRun(const ChildRun&) = delete;
  ChildRun& operator=(const ChildRun&) = delete;

  pid_t Pid() const { return pid_; }
  // Polls ready() until it holds. At the deadline the test fails with what,
  // and the result is false.
  bool WaitUntil(const std::function<bool()>& ready, const std::string& what) const;
  // The exit code, or 128 + the signal number; at the deadline the child is
  // killed and the test fails.
  int Wait();

 private:
  pid_t pid_ = -1;
  std::chrono::steady_clock::time_point deadline_;
};

// A memory file holding contents, at offset 0.
int MemoryFile(const char* name, const std::string& contents);
// The whole of a file's contents; the descriptor is closed.
std::string ReadAllAndClose(int fd);
// The size of an open file.
std::size_t FileSize(int fd);

// The banner line as the console shows it.
inline const std::string BannerLine = "VELTA v1.3 (3/6/92 WLM)\r\n";

// True once the console file holds the banner: the child has started and has
// made no read yet or is past its first, since the banner comes before any read.
bool HasWrittenBanner(int consoleFile);

// The lines of a report, without their CR LF; a report that does not end with
// a line end fails the calling test.
std::vector<std::string> ReportLines(const std::string& text);

// Reads a whole file; empty when it does not exist.
std::string ReadFile(const std::string& path);

}  // namespace velta::testing
