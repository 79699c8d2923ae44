/*
 * Splits report text at CR LF and loads files in binary mode, so tests compare unchanged bytes.
 */
#include "support/run_binary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace velta::testing {

std::vector<std::string> ReportLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  // start is now just past the last CR LF. Text left after it fails the test and is not returned;
  // an empty report passes.
  EXPECT_EQ(start, text.size()) << "the report ends with a line end";
  return lines;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

}  // namespace velta::testing
