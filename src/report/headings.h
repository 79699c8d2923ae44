// The three heading lines that open a report. They hold the byte 0xFF, written
// as that single byte with no translation; each byte takes one column. The
// tab-separated rows have a header row of column names instead.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "report/group_line_format.h"
#include "report/tsv_row.h"

namespace velta {

using HeadingSet = std::array<std::string_view, 3>;

// Heads the standard layout: time, average time, the three call averages,
// runs and command.
inline constexpr HeadingSet FullHeadings = {
    "\xFF\xFF"
    "  Total    Average  -- Sys Call Averages -- "
    "\xFF\xFF",
    "\xFF\xFF"
    "  Time      Time     Reads   Writes   Misc  "
    "\xFF"
    "Runs     Command",
    "\xFF"
    "---------- --------- ------- ------- ------- ------ --------------",
};

// Heads the short layout (-i), which leaves out the call averages.
inline constexpr HeadingSet ShortHeadings = {
    "\xFF\xFF"
    "  Total    Average  "
    "\xFF\xFF",
    "\xFF\xFF"
    "  Time      Time    "
    "\xFF"
    "Runs     Command",
    "\xFF"
    "---------- --------- ------ --------------",
};

inline constexpr std::array<std::string_view, 1> TsvHeadings = {TsvHeader};
inline constexpr std::array<std::string_view, 1> TsvShortHeadings = {TsvShortHeader};

// The lines that head the report's lines in layout, each ended by
// LineEndOf(layout): none for the summary layout.
inline std::span<const std::string_view> HeadingsOf(LineLayout layout) {
  switch (layout) {
    case LineLayout::Standard:
      return FullHeadings;
    case LineLayout::Short:
      return ShortHeadings;
    case LineLayout::Summary:
      break;
    case LineLayout::TabSeparated:
      return TsvHeadings;
    case LineLayout::TabSeparatedShort:
      return TsvShortHeadings;
  }
  return {};
}

}  // namespace velta
