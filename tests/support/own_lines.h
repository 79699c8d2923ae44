// The lines of an input as velta reads them, and those lines in the order in
// which a stable byte-wise sort on their first 12 bytes puts them: what -u
// is held to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velta::testing {

// A line ends at a CR (an LF right after it belongs to the line end), at the
// end mark 1A hex, which also ends the input, or where the data ends. At most
// the first 80 bytes of a line are kept.
std::vector<std::string> OwnLines(std::string_view input);

// The lines sorted stably by key: the first 12 bytes, and the CR that ends a
// shorter line, compared as unsigned bytes.
std::vector<std::string> SortedByKey(std::vector<std::string> lines);

// Each line followed by CR LF.
std::string JoinedWithCrLf(const std::vector<std::string>& lines);

// The console without the lines velta writes about odd input ("velta: ..."),
// whose line numbers count the lines in the order they were read.
std::string WithoutInputNotes(std::string_view console);

}  // namespace velta::testing
