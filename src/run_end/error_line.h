// The run-time error line, "Runtime error NNN at SSSS:LLLL." and CR LF, that
// a run-time error writes straight to standard output.
#pragma once

#include <cstddef>
#include <string_view>

#include "run_end/error_site.h"

namespace velta {

// Room for the longest error line: ten digits of a 32-bit number.
inline constexpr std::size_t ErrorLineRoom = 40;

// The line for exitCode, which the process ends with, met at site, built in
// room. The number is in decimal, three digits with leading zeros below
// 1000 and as many as it has above (a Windows exit code keeps 32 bits), so
// the line always shows the exit code itself.
std::string_view FormatErrorLine(int exitCode, ErrorSite site, char (&room)[ErrorLineRoom]);

}  // namespace velta
