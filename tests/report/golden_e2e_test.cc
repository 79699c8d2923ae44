// Runs every case under golden/ through the binary. A case is a directory
// holding the command-line arguments (one per line), the input bytes, the
// expected standard output and console bytes, and the expected exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace velta {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(GoldenE2eTest, EveryCaseGivesItsExactBytes) {
  fs::path root = fs::path(VELTA_SOURCE_DIR) / "tests/report/golden";
  int cases = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    std::string dir = entry.path().string() + "/";
    testing::RunResult result =
        testing::RunVelta(ReadFile(dir + "input"), Lines(ReadFile(dir + "args")));
    std::string name = entry.path().filename().string();
    EXPECT_EQ(result.out, ReadFile(dir + "stdout")) << name;
    EXPECT_EQ(result.console, ReadFile(dir + "console")) << name;
    EXPECT_EQ(result.exitCode, std::stoi(ReadFile(dir + "exit"))) << name;
    ++cases;
  }
  EXPECT_GE(cases, 10);
}

}  // namespace
}  // namespace velta
