// Runs the built velta binary as a user would: bytes on standard input, the
// exact bytes of standard output and of the console (standard error) back, and
// the exit code. Every run has a deadline: a child that outlives it is killed
// and the test fails, so no test can hang. child_run.cc runs it on POSIX,
// windows_run.cc on Windows.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "driver/report_run.h"

namespace velta::testing {

// Far beyond any run of the test suite, even under the sanitizers or Wine.
inline constexpr std::chrono::seconds RunDeadline{30};

struct RunResult {
  std::string out;
  std::string console;
  int exitCode = -1;  // the exit status, or 128 + the signal number on POSIX
};

// Standard input, output and error are files of their own.
RunResult RunVelta(std::string input, std::vector<std::string> args = {});

// The banner line as the console shows it.
inline const std::string BannerLine = std::string(Banner) + "\r\n";

// The lines of a report, without their CR LF; a report that does not end with
// a line end fails the calling test.
std::vector<std::string> ReportLines(const std::string& text);

// Reads a whole file; empty when it does not exist.
std::string ReadFile(const std::string& path);

}  // namespace velta::testing
