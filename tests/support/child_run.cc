/*
 * Starts velta with fork and execv, waits for it under a deadline and collects its exit code and
 * output. RunVelta puts input and outputs in memory files, lets a ChildRun run to its end and only
 * then reads the outputs. pid_ tells who still has to reap the child: it is positive until Wait()
 * has done so, and the destructor acts only on a positive value.
 */
#include "support/child_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace velta::testing {

namespace {

// A child killed by SIGKILL (9) gives 137.
int ExitCodeOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

[[noreturn]] void ExecVelta(const std::vector<std::string>& args) {
  std::vector<char*> argv = {const_cast<char*>(VELTA_BINARY)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(VELTA_BINARY, argv.data());
  // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from the
  // test process, which exit would run and flush a second time.
  _exit(127);
}

}  // namespace

bool HasWrittenBanner(int consoleFile) { return FileSize(consoleFile) >= BannerLine.size(); }

ChildRun::ChildRun(const ChildSpec& setup)
    : deadline_(std::chrono::steady_clock::now() + RunDeadline) {
  pid_ = fork();
  if (pid_ == 0) {
    if (setup.ownProcessGroup) setpgid(0, 0);
    dup2(setup.in, 0);
    dup2(setup.out, 1);
    dup2(setup.console, 2);
    // The originals must go, or the child would itself hold a pipe end open and might never see
    // end of file. Descriptors 0 to 2 are the ones just set up.
    for (int fd : {setup.in, setup.out, setup.console})
      if (fd > 2) close(fd);
    if (setup.inChild) setup.inChild();
    ExecVelta(setup.args);
  }
  // Set on both sides, so that the group exists whichever runs first.
  if (setup.ownProcessGroup) setpgid(pid_, pid_);
}

ChildRun::~ChildRun() {
  // kill with -1 would signal every process it may reach, so the check matters after Wait().
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool ChildRun::WaitUntil(const std::function<bool()>& ready, const std::string& what) const {
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline_) {
      ADD_FAILURE() << "the deadline passed before " << what;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

int ChildRun::Wait() {
  int status = 0;
  pid_t child = pid_;
  // The condition itself reaps the child and fills status when it holds.
  bool ended = WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, "velta ended");
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  // The number may now belong to another process, so the destructor must not signal it.
  pid_ = -1;
  return ExitCodeOf(status);
}

RunResult RunVelta(std::string input, std::vector<std::string> args) {
  return RunVelta(RunSpec{std::move(args), std::move(input), {}});
}

RunResult RunVelta(const RunSpec& run) {
  ChildSpec setup;
  setup.args = run.args;
  setup.in = MemoryFile("stdin", run.input);
  setup.out = MemoryFile("stdout", "");
  setup.console = MemoryFile("stderr", "");
  setup.inChild = run.inChild;
  RunResult result;
  {
    ChildRun child(setup);
    result.exitCode = child.Wait();
  }
  close(setup.in);
  result.out = ReadAllAndClose(setup.out);
  result.console = ReadAllAndClose(setup.console);
  return result;
}

}  // namespace velta::testing
