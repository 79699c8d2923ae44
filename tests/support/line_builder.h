// Builds activity lines column by column for tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velta::testing {

// Puts text at a 1-based column, padding the line with blanks as needed.
inline std::string& PutAt(std::string& line, std::size_t column, std::string_view text) {
  if (line.size() < column - 1 + text.size()) line.resize(column - 1 + text.size(), ' ');
  line.replace(column - 1, text.size(), text);
  return line;
}

// A well-formed activity line: name (padded to 12), time hh:mm:ss.cc, three
// hex counts and, when count is not empty, the count text from column 59.
inline std::string ActivityLine(std::string_view name, std::string_view time,
                                std::string_view reads, std::string_view writes,
                                std::string_view misc, std::string_view count = "") {
  std::string line(57, ' ');
  PutAt(line, 1, name);
  PutAt(line, 14, "carried text 1234");
  PutAt(line, 32, time);
  PutAt(line, 44, reads);
  PutAt(line, 49, writes);
  PutAt(line, 54, misc);
  if (!count.empty()) PutAt(line, 59, count);
  return line;
}

}  // namespace velta::testing
