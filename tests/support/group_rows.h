// Inputs of many one-line groups, for the tests that need a report of a
// known size: to fill a pipe, to pass a buffer, to meet a fault mid-way.
#pragma once

#include <cstddef>
#include <string>

namespace velta::testing {

// The well-formed line, of no time and no calls, of group i: named
// "CMDnnnnnn" with nnnnnn = 100000 + i (padded with blanks to 12 bytes).
inline std::string GroupLine(int i) {
  return "CMD" + std::to_string(100000 + i) +
         "                      00:00:00.00 0000 0000 0000\r\n";
}

// Groups 0 to n - 1, one line each.
inline std::string DistinctGroups(int n) {
  std::string input;
  for (int i = 0; i < n; ++i) input += GroupLine(i);
  return input;
}

// The bytes of each of their report lines under -v -i:
// "       0.0      0.00      1   CMDnnnnnn   " CR LF.
inline constexpr std::size_t DistinctGroupLineBytes = 44;

}  // namespace velta::testing
