// Runs the built velta binary as a user would: bytes on standard input, the
// exact bytes of standard output and of the console (standard error) back, and
// the exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velta::testing {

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

// The banner line as the console shows it.
inline const std::string BannerLine = "VELTA v1.3 (3/6/92 WLM)\r\n";

// The lines of a report, without their CR LF; a report that does not end with
// a line end fails the calling test.
std::vector<std::string> ReportLines(const std::string& text);

// Reads a whole file; empty when it does not exist.
std::string ReadFile(const std::string& path);

}  // namespace velta::testing
