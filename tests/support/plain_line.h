// What makes a summary line a plain activity line that any reader of the
// activity layout takes as it is meant: every field in its columns, in range,
// and a whole run count that fits columns 59-63.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velta::testing {

inline bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

inline bool UpperHex(std::string_view text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return text.size() == 4;
}

// Empty for a plain line; otherwise what is wrong with it.
inline std::string PlainLineFault(std::string_view line) {
  if (line.size() < 59 || line.size() > 63) return "length " + std::to_string(line.size());
  if (line[12] != ' ') return "column 13 is not a blank";
  std::string_view time = line.substr(31, 11);
  if (time[2] != ':' || time[5] != ':' || time[8] != '.') return "time separators";
  for (std::size_t at : {0, 3, 6, 9}) {
    if (!AllDigits(time.substr(at, 2))) return "time digits";
  }
  if (time[3] > '5' || time[6] > '5') return "minutes or seconds of 60 or more";
  for (std::size_t column : {43, 48, 53, 58}) {
    if (line[column - 1] != ' ') return "no blank in column " + std::to_string(column);
  }
  for (std::size_t column : {44, 49, 54}) {
    if (!UpperHex(line.substr(column - 1, 4))) return "hex field at " + std::to_string(column);
  }
  std::string_view count = line.substr(58);
  bool negative = count.front() == '-';
  std::string_view digits = negative ? count.substr(1) : count;
  if (!AllDigits(digits) || digits.front() == '0') return "count text";
  if (negative && digits.size() > 4) return "negative count below -9999";
  return "";
}

}  // namespace velta::testing
