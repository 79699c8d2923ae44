// The numeric columns of the standard and short layouts, their widths and
// decimals, and the gap before the name: what the general line
// (group_line_format.cc), the line of one run (one_run_line.h) and the line
// of fixed columns (fixed_column_line.h) all write.
#pragma once

#include <cstddef>
#include <string_view>

namespace velta {

inline constexpr std::size_t TimeSumWidth = 10;
inline constexpr int TimeSumDecimals = 1;
inline constexpr std::size_t AverageTimeWidth = 9;
inline constexpr int AverageTimeDecimals = 2;
inline constexpr std::size_t AverageCountWidth = 7;
inline constexpr int AverageCountDecimals = 0;
inline constexpr std::size_t RunsWidth = 6;
inline constexpr std::string_view NameGap = "   ";

}  // namespace velta
