// Builds activity lines column by column for tests, and reads a summary
// line's fields back, at the columns records/record_layout.h names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "records/record_layout.h"

namespace velta::testing {

// Puts text at a 1-based column, padding the line with blanks as needed.
inline std::string& PutAt(std::string& line, std::size_t column, std::string_view text) {
  if (line.size() < column - 1 + text.size()) line.resize(column - 1 + text.size(), ' ');
  line.replace(column - 1, text.size(), text);
  return line;
}

// A well-formed activity line: name (padded to the key's length), time
// hh:mm:ss.cc, three hex counts and, when count is not empty, the count text
// at the count's column.
inline std::string ActivityLine(std::string_view name, std::string_view time,
                                std::string_view reads, std::string_view writes,
                                std::string_view misc, std::string_view count = "") {
  std::string line(FixedFieldsEnd, ' ');
  PutAt(line, KeyColumn, name);
  PutAt(line, CarriedColumn, "carried text 1234");
  PutAt(line, TimeColumn, time);
  PutAt(line, ReadsColumn, reads);
  PutAt(line, WritesColumn, writes);
  PutAt(line, MiscColumn, misc);
  if (!count.empty()) PutAt(line, CountColumn, count);
  return line;
}

// The columns from column to the line's end (at most length bytes), as the
// line reaches: "" for a line that ends before column.
inline std::string Columns(const std::string& line, std::size_t column,
                           std::size_t length = std::string::npos) {
  if (line.size() < column) return "";
  return line.substr(column - 1, length);
}

// A line's key columns, its time columns through its three call fields
// (with the blank after them), and its run count text.
inline std::string KeyOf(const std::string& line) { return Columns(line, KeyColumn, KeyLength); }
inline std::string TimeAndCallsOf(const std::string& line) {
  return Columns(line, TimeColumn, CountColumn - TimeColumn);
}
inline std::string CallsOf(const std::string& line) {
  return Columns(line, ReadsColumn, ColumnAfter(MiscColumn, HexFieldLength) - ReadsColumn);
}
inline std::string CountTextOf(const std::string& line) { return Columns(line, CountColumn); }

}  // namespace velta::testing
