// Inputs of many one-line groups, for the tests that need a report of a
// known size: to fill a pipe, to pass a buffer, to meet a fault mid-way.
#pragma once

#include <cstddef>
#include <string>

namespace velta::testing {

// n groups of one line each, "CMDnnnnnn" with n from 100000 up.
inline std::string DistinctGroups(int n) {
  std::string input;
  for (int i = 0; i < n; ++i) input += "CMD" + std::to_string(100000 + i) + "\r\n";
  return input;
}

// The bytes of each of their report lines under -v -i:
// "       0.0      0.00      1   CMDnnnnnn" CR LF.
inline constexpr std::size_t DistinctGroupLineBytes = 41;

}  // namespace velta::testing
