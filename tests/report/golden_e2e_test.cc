// Runs every case under golden/ through the binary, each as a test of its
// own. A case is a directory holding the command-line arguments (one per
// line), the input bytes, the expected standard output and console bytes, and
// the expected exit code.
//
// With VELTA_UPDATE_GOLDEN=1 in the environment the cases' expected files are
// rewritten from the runs instead, for a reviewed change of the output:
//   VELTA_UPDATE_GOLDEN=1 build/tests/velta_tests --gtest_filter='Golden*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace velta {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

const fs::path GoldenRoot = fs::path(VELTA_SOURCE_DIR) / "tests/report/golden";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(GoldenRoot))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool Updating() {
  const char* update = std::getenv("VELTA_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  ASSERT_TRUE(file.good()) << path;
}

class GoldenE2eTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenE2eTest, GivesItsExactBytes) {
  fs::path dir = GoldenRoot / GetParam();
  testing::RunResult result = testing::RunVelta(ReadFile((dir / "input").string()),
                                                Lines(ReadFile((dir / "args").string())));
  if (Updating()) {
    WriteFile(dir / "stdout", result.out);
    WriteFile(dir / "console", result.console);
    WriteFile(dir / "exit", std::to_string(result.exitCode) + "\n");
    return;
  }
  EXPECT_EQ(result.out, ReadFile((dir / "stdout").string()));
  EXPECT_EQ(result.console, ReadFile((dir / "console").string()));
  EXPECT_EQ(result.exitCode, std::stoi(ReadFile((dir / "exit").string())));
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenE2eTest, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

// A golden directory that the listing missed would be a case never run.
TEST(GoldenCasesTest, ThereAreCasesAndEachIsComplete) {
  std::vector<std::string> names = CaseNames();
  EXPECT_GE(names.size(), 10u);
  for (const std::string& name : names) {
    for (const char* part : {"args", "input", "stdout", "console", "exit"})
      EXPECT_TRUE(fs::exists(GoldenRoot / name / part)) << name << "/" << part;
  }
}

}  // namespace
}  // namespace velta
