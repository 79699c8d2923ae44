/*
 * Cuts input into lines in one pass and orders them by a sort field built apart from the text, so
 * the CR that counts in a comparison does not show up in a returned line.
 */
#include "support/own_lines.h"

#include <algorithm>

namespace velta::testing {

namespace {

constexpr std::size_t Kept = 80;
constexpr std::size_t KeyBytes = 12;

std::string SortField(std::string_view line) {
  std::string field(line.substr(0, KeyBytes));
  // The CR takes part in the order: "AB" sorts after "AB" plus a tab, but before "AB" plus a
  // blank.
  if (line.size() < KeyBytes) field += '\r';
  return field;
}

}  // namespace

std::vector<std::string> OwnLines(std::string_view input) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < input.size() && input[at] != '\x1A') {
    std::size_t stop = input.find_first_of(std::string_view("\r\x1A", 2), at);
    if (stop == std::string_view::npos) stop = input.size();
    lines.emplace_back(input.substr(at, std::min(stop - at, Kept)));
    // Jumping to stop also passes over what was not kept: of a 100-byte line, 80 bytes stay and 20
    // are skipped. A 1A is not stepped over, so the loop condition ends there.
    at = stop;
    if (at < input.size() && input[at] == '\r') {
      ++at;
      if (at < input.size() && input[at] == '\n') ++at;
    }
  }
  return lines;
}

std::vector<std::string> SortedByKey(std::vector<std::string> lines) {
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return SortField(a) < SortField(b);
  });
  return lines;
}

std::string JoinedWithCrLf(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r\n";
  return joined;
}

std::string WithoutInputNotes(std::string_view console) {
  std::string kept;
  while (!console.empty()) {
    std::size_t end = console.find('\n');
    end = end == std::string_view::npos ? console.size() : end + 1;
    std::string_view line = console.substr(0, end);
    if (line.substr(0, 7) != "velta: ") kept += line;
    console.remove_prefix(end);
  }
  return kept;
}

}  // namespace velta::testing
