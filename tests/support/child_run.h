// velta as a POSIX child process: faults set up on its descriptors before it
// starts, pipes, terminals and signals. Every run keeps the deadline of
// run_binary.h.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/memory_file.h"
#include "support/run_binary.h"

namespace velta::testing {

struct RunSpec {
  std::vector<std::string> args;
  std::string input;
  // Runs in the child after fds 0, 1 and 2 are in place, before exec: for
  // closing a descriptor, setting a limit, or pointing one elsewhere.
  std::function<void()> inChild;
};

// Standard input, output and error are anonymous regular files.
RunResult RunVelta(const RunSpec& run);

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

// True once the console file holds the banner: the child has started and has
// made no read yet or is past its first, since the banner comes before any read.
bool HasWrittenBanner(int consoleFile);

}  // namespace velta::testing
