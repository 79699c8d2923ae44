// The three heading lines that open a report. They hold the byte 0xFF, written
// as that single byte with no translation; each byte takes one column.
#pragma once

#include <array>
#include <string_view>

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

inline const HeadingSet& HeadingLines(bool excludeIo) {
  return excludeIo ? ShortHeadings : FullHeadings;
}

}  // namespace velta
