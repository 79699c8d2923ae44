// The tab-separated report held to the standard one: each row, split at its
// tabs and its command unescaped, must be the matching standard or short
// line's fields with their blanks trimmed. For the differential test and the
// fuzzer, which run the same input both ways.
#pragma once

#include <string>
#include <string_view>

namespace velta::testing {

// lines: the standard (withCounts) or short report of a run, headings first
// when there are any; rows: the -t report of the same run. Either may end
// with the run-time error line of a failed run (exitCode not 0), which must
// then be the same in both. Returns "" when the rows match the lines, else
// what differs first.
std::string TsvRowsDiffer(std::string_view lines, std::string_view rows, int exitCode,
                          bool headings, bool withCounts);

}  // namespace velta::testing
